// SPDX-License-Identifier: MIT
#include "platform/json_window_outline.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/trimmed_windows.h"

namespace pellora::json {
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

// Seventeen members "a" to "q", the last one named `lastKey`: more than are merged pairwise.
std::string seventeenMembers(char lastKey) {
    std::string members;
    for (char key = 'a'; key < 'q'; ++key) members += std::string("\"") + key + "\":" + std::to_string(key - 'a') + ",";
    return members + "\"" + lastKey + "\":16";
}

std::string tabsTitle(std::size_t tabs) { return std::to_string(tabs) + " left"; }

TEST(WindowOutline, WritesTheTextAgainWithoutTheTabsLeftOut) {
    const std::string manyMembers = seventeenMembers('q');
    const struct {
        const char* label;
        std::string text;
        std::vector<std::uint8_t> leftOut;
        std::string written;  // exactly, when given
    } cases[] = {
        {"a tab left out, the title counted again",
         R"([{"uuid":"U","tabs":[{"url":"a"},{"url":"b"},{"url":"c"}],"title":"3 tabs"}])", {0, 1, 0},
         R"([{"uuid":"U","tabs":[{"url":"a"},{"url":"c"}],"title":"2 left"}])"},
        {"a window emptied goes, the others are written compactly",
         "[ {\"tabs\": [{\"url\": \"https://x/\"}]}, {\"title\": \"W\", \"tabs\": [ {\"url\": \"b\"} ] } ]", {0, 1},
         R"([{"tabs":[{"url":"https:\/\/x\/"}]}])"},
        {"repeated keys: each once, at its first place, with its last value",
         R"([{"title":"A","tabs":[{"url":"z"}],"title":"B","tabs":[{"url":"a"},{"url":"b","url":"c"}]}])", {1, 0},
         R"([{"title":"1 left","tabs":[{"url":"c"}]}])"},
        {"windows without a list of tabs stay",
         R"([{"tabs":{"url":"a"}},{"tabs":[]},{"tabs":[{"url":"a"},3]},{"tabs":[{"url":"b"},{"url":"c"}]}])", {1, 0}, ""},
        {"numbers, escapes and nesting as a full reading writes them",
         R"([{"n":[-0,1.50,1E2,-7,18446744073709551615,2.5e-8],"o":{"x":null,"y":true,"x":false},)"
         R"("s":"\u00e9\t\/","tabs":[{"url":"a","id":12},{"url":"b"}]}])",
         {0, 1}, ""},
        {"a large object without repeated keys", "[{" + manyMembers + R"(,"tabs":[{"url":"a"},{"url":"b"}]}])", {1, 0}, ""},
    };
    WindowOutlineReader reader;
    for (const auto& c : cases) {
        for (const bool retitle : {true, false}) {
            reader.read(c.text);
            std::string written;
            ASSERT_TRUE(reader.writeWithout(c.leftOut, retitle ? &tabsTitle : nullptr, written)) << c.label;
            EXPECT_EQ(written, testing::trimmedInFull(c.text, c.leftOut, retitle ? &tabsTitle : nullptr)) << c.label;
            if (retitle && !c.written.empty()) {
                EXPECT_EQ(written, c.written) << c.label;
            }
        }
    }
}

TEST(WindowOutline, LeavesToTheFullReadingWhatItCannotWriteAlike) {
    const std::string manyMembers = seventeenMembers('a');
    const std::string texts[] = {
        R"([{"n":1e400,"tabs":[{"url":"a"},{"url":"b"}]}])",                  // read in full
        "[{" + manyMembers + R"(,"tabs":[{"url":"a"},{"url":"b"}]}])",          // a large object repeating a key
        R"([{"tabs":[{"url":"a","o":{)" + manyMembers + R"(}},{"url":"b"}]}])",  // the same, deeper
    };
    WindowOutlineReader reader;
    for (const std::string& text : texts) {
        ASSERT_EQ(reader.read(text).size(), 1u) << text;
        std::string written = "untouched";
        EXPECT_FALSE(reader.writeWithout(std::vector<std::uint8_t>{0, 1}, nullptr, written)) << text;
        EXPECT_EQ(written, "untouched");
    }
}

}  // namespace
}  // namespace pellora::json
