// SPDX-License-Identifier: MIT
#include "select/window_cut.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/json_reader.h"
#include "record/window_outline.h"
#include "support/trimmed_windows.h"

namespace pellora::select {
namespace {

std::string tabsTitle(std::size_t tabs) { return std::to_string(tabs) + " left"; }

TEST(WindowCut, CutsTheTabsLeftOutOfTheTextAndKeepsItsOwnBytes) {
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
    record::WindowOutlineReader reader;
    for (const auto& c : cases) {
        for (const bool retitle : {true, false}) {
            const std::span<const record::OutlineWindow> windows = reader.read(c.text);
            ASSERT_FALSE(windows.empty()) << c.label;
            std::string written = "replaced";
            cutTabs(reader.text(), windows, c.leftOut, retitle ? &tabsTitle : nullptr, written);
            // It reads back as the windows read in full and trimmed.
            const Result<json::Value> cut = json::parse(written);
            ASSERT_TRUE(cut) << c.label << ": " << written;
            EXPECT_EQ(cut.value(), json::parse(testing::trimmedInFull(c.text, c.leftOut, retitle ? &tabsTitle : nullptr)).value())
                << c.label;
            if (retitle) {
                EXPECT_EQ(written, c.written) << c.label;
            }
        }
    }
}

}  // namespace
}  // namespace pellora::select
