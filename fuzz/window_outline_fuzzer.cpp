// SPDX-License-Identifier: MIT
// The windows outline against a full reading, on any text: the windows, their titles, which
// of them have a list of tabs, and every tab's address, title and flags are the same as the
// values json::parse builds give; and the text with some of its tabs cut out
// (select::cutTabs) reads back as those values with the same tabs left out.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/json_reader.h"
#include "platform/json_writer.h"
#include "record/record_windows.h"
#include "record/window_outline.h"
#include "select/window_cut.h"
#include "support/trimmed_windows.h"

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

std::string tabsLeft(std::size_t tabs) { return std::to_string(tabs) + " left"; }

// Leaves out the tabs that the input's bytes mark, one after the other: the cut text reads
// back as the values read in full and trimmed, and a text in the compact writer's own form
// stays in it.
void requireSameTrimming(const record::WindowOutlineReader& reader, std::span<const record::OutlineWindow> outline,
                         std::string_view text, std::string_view bytes) {
    std::vector<std::uint8_t> leftOut;
    for (const record::OutlineWindow& window : outline)
        for (std::size_t t = 0; t < window.tabs.size(); ++t)
            leftOut.push_back(static_cast<std::uint8_t>(bytes[leftOut.size() % bytes.size()]) & 1);
    const bool compact = json::writeCompact(json::parse(text).value()) == text;
    for (const select::Retitle retitle : {&tabsLeft, static_cast<decltype(&tabsLeft)>(nullptr)}) {
        std::string written;
        select::cutTabs(reader.text(), outline, leftOut, retitle, written);
        const std::string expected = testing::trimmedInFull(text, leftOut, retitle);
        const Result<json::Value> read = json::parse(written);
        fuzz::require(read && read.value() == json::parse(expected).value(), "the cut text reads back otherwise");
        fuzz::require(!compact || written == expected, "a compact text is cut otherwise than it is written");
    }
}

void requireSameTab(const record::OutlineTab& tab, const json::Value& value) {
    fuzz::require(tab.url == textOf(value, "url"), "a tab's address differs");
    fuzz::require(tab.title == textOf(value, "title").value_or(""), "a tab's title differs");
    fuzz::require(tab.pinned == flagOf(value, "isPinned"), "isPinned differs");
    fuzz::require(tab.isPrivate == flagOf(value, "isPrivate"), "isPrivate differs");
    fuzz::require(tab.active == flagOf(value, "isActive"), "isActive differs");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static record::WindowOutlineReader reader;
    const std::string_view text = fuzz::asText(data, size);
    const std::span<const record::OutlineWindow> outline = reader.read(text);

    const json::Value record(json::Object{json::Member{"windows", std::string(text)}});
    const std::optional<json::Value> values = record::readWindows(record);
    const std::span<const json::Value> windows = record::windowList(values);
    fuzz::require(outline.size() == windows.size(), "the number of windows differs");
    for (std::size_t w = 0; w < windows.size(); ++w) {
        fuzz::require(outline[w].title == textOf(windows[w], "title").value_or(""), "a window's title differs");
        const json::Value* tabs = windows[w].find("tabs");
        fuzz::require(outline[w].hasTabList == (tabs && json::isArrayOfObjects(*tabs)), "a window's tab list differs");
        const std::span<const json::Value> tabValues = record::tabList(windows[w]);
        fuzz::require(outline[w].tabs.size() == tabValues.size(), "the number of tabs differs");
        for (std::size_t t = 0; t < tabValues.size(); ++t) requireSameTab(outline[w].tabs[t], tabValues[t]);
    }
    if (!outline.empty()) requireSameTrimming(reader, outline, text, text);
    return 0;
}
