// SPDX-License-Identifier: MIT
// Browser windows split into parts at their tab groups: written by the outline builder, read
// back by the window outline, joined again, and taken out for Pellora's own records.
#include "record/tab_groups.h"

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formats/export_styles.h"
#include "import/import_test_support.h"
#include "import/outline_builder.h"

namespace pellora::record {
namespace {

using import::OutlineBuilder;
using import::testing::Collector;

// One browser window with a stretch, two groups and a stretch, then a window alone.
std::vector<json::Value> builtWithGroups() {
    Collector collector;
    OutlineBuilder builder(collector.sink, "s");
    builder.startSession("S");
    builder.startWindowPart(0);
    builder.addTab({.url = "https://a/", .title = "A"});
    builder.startGroup(0, {"Work \"1\"", "blue", true});
    builder.addTab({.url = "https://b/", .title = "B"});
    builder.addTab({.url = "https://c/", .title = "C"});
    builder.startGroup(0, {"", "red", false});
    builder.addTab({.url = "https://d/", .title = ""});
    builder.startWindowPart(0);
    builder.addTab({.url = "https://e/", .title = "E"});
    builder.startWindow("alone");
    builder.addTab({.url = "https://f/", .title = "F"});
    EXPECT_TRUE(builder.finish());
    return std::move(collector.records);
}

// The same tabs as plain windows, as a reader that knows no groups builds them.
std::vector<json::Value> builtWithoutGroups() {
    Collector collector;
    OutlineBuilder builder(collector.sink, "s");
    builder.startSession("S");
    builder.startUntitledWindow();
    builder.addTab({.url = "https://a/", .title = "A"});
    builder.startWindow("Work \"1\"");
    builder.addTab({.url = "https://b/", .title = "B"});
    builder.addTab({.url = "https://c/", .title = "C"});
    builder.startWindow("red group");
    builder.addTab({.url = "https://d/", .title = ""});
    builder.startUntitledWindow();
    builder.addTab({.url = "https://e/", .title = "E"});
    builder.startWindow("alone");
    builder.addTab({.url = "https://f/", .title = "F"});
    EXPECT_TRUE(builder.finish());
    return std::move(collector.records);
}

std::string windowsText(const json::Value& record) { return *record.find("windows")->asString(); }

// Fresh window ids made the same.
std::string maskedUuids(std::string text) {
    static const std::regex kUuid("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
    return std::regex_replace(text, kUuid, "UUID");
}

TEST(TabGroups, PartsAreReadBackAndJoinedIntoTheirBrowserWindow) {
    const std::vector<json::Value> records = builtWithGroups();
    ASSERT_EQ(records.size(), 1u);
    WindowOutlineReader reader;
    const std::span<const OutlineWindow> windows = reader.read(windowsText(records[0]));
    ASSERT_EQ(windows.size(), 5u);
    EXPECT_EQ(windows[0].title, "1 tab");
    EXPECT_EQ(windows[1].title, "Work \"1\"");
    EXPECT_EQ(windows[2].title, "red group");
    ASSERT_TRUE(windows[1].group);
    EXPECT_EQ(windows[1].group->name, "Work \"1\"");
    EXPECT_EQ(windows[1].group->color, "blue");
    EXPECT_TRUE(windows[1].group->collapsed);
    EXPECT_EQ(windows[2].group->name, "");
    EXPECT_FALSE(windows[0].group);
    EXPECT_EQ(windows[3].browserWindow, std::optional<std::uint64_t>(0));
    EXPECT_FALSE(windows[4].browserWindow);

    const auto joined = browserWindows(windows);
    ASSERT_EQ(joined.size(), 2u);
    EXPECT_EQ(joined[0].size(), 4u);
    EXPECT_EQ(joined[1].size(), 1u);
    EXPECT_EQ(joined[1][0].title, "alone");
}

// A reader that meets a window's heading and tabs before its first group: the window
// becomes the first part, or, holding no tab yet, goes.
TEST(TabGroups, AnOpenWindowContinuesAsAPartOrGoesWhenEmpty) {
    Collector collector;
    OutlineBuilder builder(collector.sink, "s");
    builder.startSession("S");
    builder.startWindow("heading");
    builder.addTab({.url = "https://a/", .title = "A"});
    builder.continueAsWindowPart(2);
    builder.startGroup(2, {"G", "green", false});
    builder.addTab({.url = "https://b/", .title = "B"});
    builder.startWindow("empty heading");
    builder.continueAsWindowPart(3);
    builder.startGroup(3, {"H", "", false});
    builder.addTab({.url = "https://c/", .title = "C"});
    ASSERT_TRUE(builder.finish());
    ASSERT_EQ(collector.records.size(), 1u);
    WindowOutlineReader reader;
    const std::span<const OutlineWindow> windows = reader.read(windowsText(collector.records[0]));
    ASSERT_EQ(windows.size(), 3u);
    EXPECT_EQ(windows[0].title, "1 tab");
    EXPECT_EQ(windows[0].browserWindow, std::optional<std::uint64_t>(2));
    EXPECT_FALSE(windows[0].group);
    EXPECT_EQ(windows[1].title, "G");
    EXPECT_EQ(windows[2].title, "H");
    EXPECT_EQ(windows[2].browserWindow, std::optional<std::uint64_t>(3));
}

TEST(TabGroups, BrowserWindowsSplitWhereTheNumberChanges) {
    std::vector<OutlineWindow> windows(5);
    windows[0].browserWindow = 3;
    windows[1].browserWindow = 3;
    windows[2].browserWindow = 4;
    windows[4].browserWindow = 4;  // after a window alone: a browser window of its own again
    std::vector<std::size_t> sizes;
    for (const auto& parts : browserWindows(windows)) sizes.push_back(parts.size());
    EXPECT_EQ(sizes, (std::vector<std::size_t>{2, 1, 1, 1}));
    EXPECT_TRUE(browserWindows({}).empty());
}

TEST(TabGroups, PelloraRecordsHoldEachPartAsAPlainWindow) {
    const std::vector<json::Value> grouped = builtWithGroups();
    const std::vector<json::Value> plain = builtWithoutGroups();
    EXPECT_TRUE(mayHoldTabGroups(windowsText(grouped[0])));
    EXPECT_FALSE(mayHoldTabGroups(windowsText(plain[0])));
    EXPECT_EQ(maskedUuids(*withoutTabGroups(windowsText(grouped[0]))), maskedUuids(windowsText(plain[0])));
    EXPECT_EQ(maskedUuids(exporting::renderExportText(exporting::ExportStyle::Pellora, grouped)),
              maskedUuids(exporting::renderExportText(exporting::ExportStyle::Pellora, plain)));
    // A title that only reads like the members is text, not a member.
    const std::string title = R"([{"title":"\"tabGroup\": x","tabs":[]}])";
    EXPECT_FALSE(mayHoldTabGroups(title));
}

// The members are cut out of the text itself, each with one comma, wherever a window holds
// them and however it is spelled; the rest stays byte for byte.
TEST(TabGroups, MembersAreCutOutOfTheTextAsItIs) {
    struct Case {
        const char* text;
        std::optional<std::string> plain;
    };
    const Case cases[] = {
        {R"([{"browserWindow":0,"tabs":[]}])", R"([{"tabs":[]}])"},
        {R"([{"browserWindow":0,"tabGroup":{"name":"a"}}])", R"([{}])"},
        {R"([ { "tabs" : [ ] , "browserWindow" : 1 , "tabGroup" : { "name" : "x" } } ])", R"([ { "tabs" : [ ] } ])"},
        {"[{\"br\\u006fwserWindow\":0,\"title\":\"\\u00e9\"}]", "[{\"title\":\"\\u00e9\"}]"},
        {R"([{"tabs":[{"browserWindow":1,"tabGroup":{}}]}])", R"([{"tabs":[{"browserWindow":1,"tabGroup":{}}]}])"},
        {R"([3,{"tabGroup":null},{"tabGroup":[1,{"x":2}],"browserWindow":"7"}])", R"([3,{},{}])"},
        {"\xEF\xBB\xBF[{\"browserWindow\":0}]", "[{}]"},
        {R"({"browserWindow":0})", std::nullopt},
        {R"([{"browserWindow":0},)", std::nullopt},
        {R"([{"browserWindow":0}] x)", std::nullopt},
        {R"([{"browserWindow":}])", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(withoutTabGroups(c.text), c.plain);
    }
}

TEST(TabGroups, GroupWindowsAreTitledByNameThenColour) {
    EXPECT_EQ(groupWindowTitle("Reading", "blue"), "Reading");
    EXPECT_EQ(groupWindowTitle("", "blue"), "blue group");
    EXPECT_EQ(groupWindowTitle("", ""), "tab group");
}

}  // namespace
}  // namespace pellora::record
