// SPDX-License-Identifier: MIT
#include "record/window_outline.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace pellora::record {
namespace {

std::string flag(const std::optional<bool>& value) { return value ? (*value ? "1" : "0") : "-"; }

// The outline in a line: each window as title{tab tab ...}, or title! when it has no tab
// list; each tab as url|title|pinned private active, "~" for an address that is not text.
std::string describe(std::span<const OutlineWindow> windows) {
    std::string out;
    for (const OutlineWindow& window : windows) {
        out += std::string(window.title) + (window.hasTabList ? "{" : "!");
        for (const OutlineTab& tab : window.tabs) {
            out += tab.url ? std::string(*tab.url) : "~";
            out += "|" + std::string(tab.title) + "|" + flag(tab.pinned) + flag(tab.isPrivate) + flag(tab.active) + " ";
        }
        if (window.hasTabList) out += "}";
        out += ";";
    }
    return out;
}

std::string deeplyNested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(WindowOutline, ReadsWhatAFullReadingOfTheTextGives) {
    const struct {
        const char* label;
        std::string text;
        std::string outline;
    } cases[] = {
        {"windows and tabs in order",
         R"([{"title":"W","tabs":[{"url":"a","title":"A","isPinned":true,"isPrivate":false,"isActive":true},{"url":"b"}]},)"
         R"({"tabs":[]}])",
         "W{a|A|101 b||--- };{};"},
        {"escapes are read", R"([{"title":"\u00e9\"","tabs":[{"url":"https:\/\/x\/","title":"\n"}]}])",
         "\xC3\xA9\"{https://x/|\n|--- };"},
        {"a byte-order mark is skipped", "\xEF\xBB\xBF[{\"tabs\":[{\"url\":\"a\"}]}]", "{a||--- };"},
        {"members that are not text or flags", R"([{"title":7,"tabs":[{"url":1,"title":null,"isPinned":"yes"}]}])",
         "{~||--- };"},
        {"of repeated keys the last counts",
         R"([{"title":"1","title":"2","tabs":[{"url":"a"}],"tabs":[{"url":"b","url":"c","isActive":true,"isActive":1}]}])",
         "2{c||--- };"},
        {"a last key that is not text", R"([{"title":"W","title":[],"tabs":[{"url":"a","url":null}]}])", "{~||--- };"},
        {"a last tabs that is no list", R"([{"tabs":[{"url":"a"}],"tabs":{}}])", "!;"},
        {"tabs with a text among them", R"([{"tabs":[{"url":"a"},"b"]}])", "!;"},
        {"tabs missing", R"([{"title":"W"}])", "W!;"},
        {"numbers beyond the parser's range", R"([{"n":1e400,"tabs":[{"url":"a","id":123456789012345678901234567890}]}])",
         "{a||--- };"},
        {"an empty list", "[]", ""},
        {"a window that is not an object", R"([{"tabs":[{"url":"a"}]},[]])", ""},
        {"an object", R"({"tabs":[{"url":"a"}]})", ""},
        {"text", R"("[{}]")", ""},
        {"not JSON", "[{", ""},
        {"invalid UTF-8", "[{\"title\":\"\xFF\"}]", ""},
        {"nesting within the limit", "[{\"tabs\":[{\"url\":\"a\",\"x\":" + deeplyNested(1020) + "}]}]", "{a||--- };"},
        {"nesting beyond the limit", "[{\"tabs\":[{\"url\":\"a\",\"x\":" + deeplyNested(1030) + "}]}]", ""},
    };
    WindowOutlineReader reader;
    for (const auto& c : cases) EXPECT_EQ(describe(reader.read(c.text)), c.outline) << c.label;
}

TEST(WindowOutline, EachReadStandsAlone) {
    WindowOutlineReader reader;
    EXPECT_EQ(describe(reader.read(R"([{"tabs":[{"url":"a"}]},{"tabs":[{"url":"b"}]}])")), "{a||--- };{b||--- };");
    // After a text read in full, and after one refused, the reader starts afresh.
    EXPECT_EQ(describe(reader.read(R"([{"n":1e400,"tabs":[{"url":"c"}]}])")), "{c||--- };");
    EXPECT_EQ(describe(reader.read("not json")), "");
    const std::string large = "[{\"tabs\":[" + std::string(40 << 20, ' ') + "{\"url\":\"d\"}]}]";
    EXPECT_EQ(describe(reader.read(large)), "{d||--- };");
    EXPECT_EQ(describe(reader.read(R"([{"tabs":[{"url":"e"}]}])")), "{e||--- };");
}

TEST(WindowOutline, GivesTheTextItReadWithoutItsByteOrderMark) {
    WindowOutlineReader reader;
    EXPECT_EQ(reader.text(), "");
    for (const std::string& body : {std::string(R"([{"tabs":[]}])"), std::string("not json"), std::string(" [] ")}) {
        reader.read("\xEF\xBB\xBF" + body);
        EXPECT_EQ(reader.text(), body);
        reader.read(body);
        EXPECT_EQ(reader.text(), body);
    }
}

}  // namespace
}  // namespace pellora::record
