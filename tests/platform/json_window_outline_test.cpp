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

std::string tabsTitle(std::size_t tabs) { return std::to_string(tabs) + " left"; }

TEST(WindowOutline, CutsTheTabsLeftOutOfTheText) {
    const struct {
        const char* label;
        std::string text;
        std::vector<std::uint8_t> leftOut;
        std::string written;  // exactly, with the titles counted again
    } cases[] = {
        {"a tab left out, the title counted again",
         R"([{"uuid":"U","tabs":[{"url":"a"},{"url":"b"},{"url":"c"}],"title":"3 tabs"}])", {0, 1, 0},
         R"([{"uuid":"U","tabs":[{"url":"a"},{"url":"c"}],"title":"2 left"}])"},
        {"a window emptied goes; white space and escapes stay",
         "[ {\"tabs\": [{\"url\": \"https:\\/\\/x\\/\"}]}, {\"title\": \"W\", \"tabs\": [ {\"url\": \"b\"} ] } ]", {0, 1},
         "[ {\"tabs\": [{\"url\": \"https:\\/\\/x\\/\"}]} ]"},
        {"the first and the last tab cut", R"([{"tabs": [ {"url":"a"} , {"url":"b"} , {"url":"c"} ],"title":"W"}])",
         {1, 0, 1}, R"([{"tabs": [ {"url":"b"} ],"title":"1 left"}])"},
        {"every window emptied", R"([ {"tabs":[{"url":"a"}]}, {"tabs":[{"url":"b"},{"url":"c"}]} ])", {1, 1, 1}, "[]"},
        {"repeated keys stay, and the last of each is the one changed",
         R"([{"title":"A","tabs":[{"url":"z"}],"title":"B","tabs":[{"url":"a"},{"url":"b","url":"c"}]}])", {1, 0},
         R"([{"title":"A","tabs":[{"url":"z"}],"title":"1 left","tabs":[{"url":"b","url":"c"}]}])"},
        {"an escaped key names the list; numbers beyond the parser's range stay",
         R"([{"title":"\u00e9","n":1e400,"t\u0061bs":[{"url":"a"},{"url":"h\/x","id":123456789012345678901234567890}]}])",
         {1, 0}, R"([{"title":"1 left","n":1e400,"t\u0061bs":[{"url":"h\/x","id":123456789012345678901234567890}]}])"},
        {"quotes, backslashes and brackets inside text",
         R"([{"tabs":[{"url":"a\\","title":"]}\"[{,"},{"url":"b\\\"}"}],"x":"\\"}])", {0, 1},
         R"([{"tabs":[{"url":"a\\","title":"]}\"[{,"}],"x":"\\"}])"},
        {"a byte-order mark is left out", "\xEF\xBB\xBF[{\"tabs\":[{\"url\":\"a\"},{\"url\":\"b\"}]}]", {0, 1},
         R"([{"tabs":[{"url":"a"}]}])"},
        {"literals and nesting before and inside the tabs",
         R"([{"a":true,"b":-1.5e3,"c":null,"tabs":[{"url":"a","n":[1,{"x":[]}]},{"url":"b","p":false}]}])", {1, 0},
         R"([{"a":true,"b":-1.5e3,"c":null,"tabs":[{"url":"b","p":false}]}])"},
        {"windows without a list of tabs stay",
         R"([{"tabs":{"url":"a"}},{"tabs":[]},{"tabs":[{"url":"a"},3]},{"tabs":[{"url":"b"},{"url":"c"}]}])", {1, 0},
         R"([{"tabs":{"url":"a"}},{"tabs":[]},{"tabs":[{"url":"a"},3]},{"tabs":[{"url":"c"}]}])"},
    };
    WindowOutlineReader reader;
    for (const auto& c : cases) {
        for (const bool retitle : {true, false}) {
            ASSERT_FALSE(reader.read(c.text).empty()) << c.label;
            std::string written = "replaced";
            reader.writeWithout(c.leftOut, retitle ? &tabsTitle : nullptr, written);
            // It reads back as the windows read in full and trimmed.
            const Result<Value> cut = parse(written);
            ASSERT_TRUE(cut) << c.label << ": " << written;
            EXPECT_EQ(cut.value(), parse(testing::trimmedInFull(c.text, c.leftOut, retitle ? &tabsTitle : nullptr)).value())
                << c.label;
            if (retitle) {
                EXPECT_EQ(written, c.written) << c.label;
            }
        }
    }
}

}  // namespace
}  // namespace pellora::json
