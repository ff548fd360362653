// SPDX-License-Identifier: MIT
// The windows outline against a full reading, on any text: the windows, their titles, which
// of them have a list of tabs, and every tab's address, title and flags are the same as the
// values json::parse builds give.
#include <optional>
#include <string>

#include "export/record_windows.h"
#include "fuzz_support.h"
#include "platform/json_reader.h"
#include "platform/json_window_outline.h"

using namespace pellora;

namespace {

std::optional<bool> flagOf(const json::Value& tab, std::string_view key) {
    const json::Value* flag = tab.find(key);
    if (!flag || !flag->isBool()) return std::nullopt;
    return *flag->asBool();
}

std::optional<std::string_view> textOf(const json::Value& object, std::string_view key) {
    const json::Value* member = object.find(key);
    if (!member || !member->isString()) return std::nullopt;
    return *member->asString();
}

void requireSameTab(const json::OutlineTab& tab, const json::Value& value) {
    fuzz::require(tab.url == textOf(value, "url"), "a tab's address differs");
    fuzz::require(tab.title == textOf(value, "title").value_or(""), "a tab's title differs");
    fuzz::require(tab.pinned == flagOf(value, "isPinned"), "isPinned differs");
    fuzz::require(tab.isPrivate == flagOf(value, "isPrivate"), "isPrivate differs");
    fuzz::require(tab.active == flagOf(value, "isActive"), "isActive differs");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static json::WindowOutlineReader reader;
    const std::string_view text = fuzz::asText(data, size);
    const std::span<const json::OutlineWindow> outline = reader.read(text);

    const json::Value record(json::Object{json::Member{"windows", std::string(text)}});
    const std::optional<json::Value> values = exporting::readWindows(record);
    const std::span<const json::Value> windows = exporting::windowList(values);
    fuzz::require(outline.size() == windows.size(), "the number of windows differs");
    for (std::size_t w = 0; w < windows.size(); ++w) {
        fuzz::require(outline[w].title == textOf(windows[w], "title").value_or(""), "a window's title differs");
        const json::Value* tabs = windows[w].find("tabs");
        fuzz::require(outline[w].hasTabList == (tabs && json::isArrayOfObjects(*tabs)), "a window's tab list differs");
        const std::span<const json::Value> tabValues = exporting::tabList(windows[w]);
        fuzz::require(outline[w].tabs.size() == tabValues.size(), "the number of tabs differs");
        for (std::size_t t = 0; t < tabValues.size(); ++t) requireSameTab(outline[w].tabs[t], tabValues[t]);
    }
    return 0;
}
