// SPDX-License-Identifier: MIT
#include "record/record_windows.h"

#include "platform/json_reader.h"

namespace pellora::record {
namespace {

bool hasVisibleText(std::string_view text) {
    return text.find_first_not_of(" \t\r\n\f\v") != std::string_view::npos;
}

std::string headingOr(std::string_view text, std::string_view fallback, std::size_t number) {
    if (hasVisibleText(text)) return std::string(text);
    return std::string(fallback) + std::to_string(number);
}

}  // namespace

std::span<const record::OutlineWindow> readOutline(const json::Value& record, record::WindowOutlineReader& reader) {
    const json::Value* text = record.find("windows");
    if (!text || !text->isString()) return {};
    return reader.read(*text->asString());
}

std::optional<json::Value> readWindows(const json::Value& record) {
    const json::Value* text = record.find("windows");
    if (!text || !text->isString()) return std::nullopt;
    Result<json::Value> windows = json::parse(*text->asString());
    if (!windows || !windows.value().isArray()) return std::nullopt;
    return std::move(windows).value();
}

std::span<const json::Value> windowList(const std::optional<json::Value>& windows) {
    if (!windows || !json::isArrayOfObjects(*windows)) return {};
    return *windows->asArray();
}

std::span<const json::Value> tabList(const json::Value& window) {
    const json::Value* tabs = window.find("tabs");
    if (!tabs || !json::isArrayOfObjects(*tabs)) return {};
    return *tabs->asArray();
}

std::string_view textMember(const json::Value& object, std::string_view key) {
    const json::Value* member = object.find(key);
    if (!member || !member->isString()) return {};
    return *member->asString();
}

std::string sessionHeading(const json::Value& record, std::size_t number) {
    return sessionHeading(textMember(record, "name"), number);
}

std::string sessionHeading(std::string_view name, std::size_t number) { return headingOr(name, "Session ", number); }

std::string windowHeading(const record::OutlineWindow& window, std::size_t number) {
    return headingOr(window.title, "Window ", number);
}

std::string browserWindowHeading(std::span<const record::OutlineWindow> parts, std::size_t number) {
    if (parts.size() == 1 && !parts.front().browserWindow) return windowHeading(parts.front(), number);
    std::size_t tabs = 0;
    for (const record::OutlineWindow& part : parts)
        for (const record::OutlineTab& tab : part.tabs) tabs += tab.url ? 1 : 0;
    // As the importers title an untitled window (import::windowTitle).
    return tabs == 1 ? "1 tab" : std::to_string(tabs) + " tabs";
}

WindowCount countWindows(std::span<const record::OutlineWindow> windows) {
    WindowCount count;
    for (const record::OutlineWindow& window : windows) {
        ++count.windows;
        count.tabs += window.tabs.size();
    }
    return count;
}

std::string_view linkText(const record::OutlineTab& tab) {
    return tab.title.empty() ? tab.url.value_or(std::string_view()) : tab.title;
}

}  // namespace pellora::record
