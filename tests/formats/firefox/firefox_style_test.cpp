// SPDX-License-Identifier: MIT
// The firefox style: our file is opened as Firefox opens it (support/mozlz4_file.h) and its
// JSON is read with our reader.
#include "formats/firefox/firefox_style.h"

#include <cstdint>
#include <optional>

#include <gtest/gtest.h>

#include "export/export_test_support.h"
#include "export/export_writer.h"
#include "formats/export_styles.h"
#include "formats/firefox/mozlz4.h"
#include "json_printing.h"
#include "platform/json_reader.h"
#include "support/json_fixtures.h"
#include "support/mozlz4_file.h"

namespace pellora::exporting {
namespace {

using json::Array;
using json::makeObject;
using json::Value;
using pellora::testing::openMozLz4;
using testing::flaggedTab;
using testing::record;
using testing::tab;
using testing::window;

Value firefoxSession(const std::vector<Value>& records) {
    const Result<std::string> text = openMozLz4(renderExportText(ExportStyle::Firefox, records));
    EXPECT_TRUE(text.ok()) << text.reason();
    if (!text) return {};
    Result<Value> parsed = json::parse(text.value());
    EXPECT_TRUE(parsed.ok()) << parsed.reason() << "\n" << text.value();
    return parsed ? std::move(parsed).value() : Value();
}

Value firefoxTab(Value url, std::optional<Value> title, bool pinned) {
    json::Object entry{{"url", std::move(url)}};
    if (title) entry.push_back({"title", std::move(*title)});
    entry.push_back({"triggeringPrincipal_base64", R"({"3":{}})"});
    return makeObject({{"entries", Array{Value(std::move(entry))}}, {"index", 1}, {"pinned", pinned}, {"hidden", false}});
}

Value firefoxWindow(Array tabs, int selected) {
    return makeObject({{"tabs", Value(std::move(tabs))}, {"selected", selected}, {"_closedTabs", Array{}}});
}

Value firefoxFile(Array windows) {
    const int selectedWindow = windows.empty() ? 0 : 1;
    return makeObject({{"version", Array{"sessionrestore", 1}},
                       {"windows", Value(std::move(windows))},
                       {"selectedWindow", selectedWindow},
                       {"_closedWindows", Array{}},
                       {"session", makeObject({{"lastUpdate", 0}, {"startTime", 0}, {"recentCrashes", 0}})},
                       {"global", makeObject({})}});
}

TEST(FirefoxSession, EveryWindowWithATabBecomesAFirefoxWindow) {
    const std::string awkward = "say \"hi\" \\ caf\xC3\xA9 \xE6\x9D\xB1\xE4\xBA\xAC\n\ttab\x01\x1F </script>";
    const std::vector<Value> sessions = {
        record("Work", {window("first", {tab("A", "https://a.org/x?q=1&r=\"2\""), tab(awkward, "https://b.org/\xC3\xA9")}),
                        window("empty", {}),
                        window("no addresses", {tab("gone", nullptr), tab("gone too", 7)})}),
        record(nullptr, {}),
        record("Second", {window("", {tab("kept", "https://c.org/"), tab("no address", nullptr), tab("", "about:blank")})}),
    };
    EXPECT_EQ(firefoxSession(sessions),
              firefoxFile({firefoxWindow({firefoxTab("https://a.org/x?q=1&r=\"2\"", "A", false),
                                          firefoxTab("https://b.org/\xC3\xA9", awkward, false)},
                                         1),
                           firefoxWindow({firefoxTab("https://c.org/", "kept", false),
                                          firefoxTab("about:blank", std::nullopt, false)},
                                         1)}));
}

TEST(FirefoxSession, NothingToOpenIsAnEmptyFirefoxSession) {
    EXPECT_EQ(firefoxSession({}), firefoxFile({}));
    EXPECT_EQ(firefoxSession({record("S", {window("W", {})}), testing::recordWithWindowsValue("T", "not json")}),
              firefoxFile({}));
}

// One window's tabs, each written as "title" with its flags; the window as Firefox gets it.
struct TabOrderCase {
    const char* label;
    Array tabs;
    std::vector<std::pair<const char*, bool>> written;  // title and pinned, in the file's order
    int selected;
};

void PrintTo(const TabOrderCase& c, std::ostream* out) { *out << c.label; }

class FirefoxTabOrder : public ::testing::TestWithParam<TabOrderCase> {};

TEST_P(FirefoxTabOrder, PinnedTabsComeFirstAndTheActiveTabIsSelected) {
    const TabOrderCase& c = GetParam();
    Array expected;
    for (const auto& [title, pinned] : c.written) expected.push_back(firefoxTab(std::string("https://x/") + title, title, pinned));
    EXPECT_EQ(firefoxSession({record("S", {window("W", c.tabs)})}),
              firefoxFile({firefoxWindow(std::move(expected), c.selected)}));
}

// flaggedTab(title, url, pinned, private, active)
Value plain(const char* title) { return flaggedTab(title, std::string("https://x/") + title, false, false, false); }
Value pinned(const char* title) { return flaggedTab(title, std::string("https://x/") + title, true, false, false); }
Value active(const char* title, bool isPinned = false) {
    return flaggedTab(title, std::string("https://x/") + title, isPinned, false, true);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FirefoxTabOrder,
    ::testing::Values(
        TabOrderCase{"no active tab selects the first", {plain("a"), plain("b")}, {{"a", false}, {"b", false}}, 1},
        TabOrderCase{"the active tab", {plain("a"), plain("b"), active("c")}, {{"a", false}, {"b", false}, {"c", false}}, 3},
        TabOrderCase{"pinned tabs move before the active one",
                     {active("a"), plain("b"), pinned("c"), pinned("d")},
                     {{"c", true}, {"d", true}, {"a", false}, {"b", false}},
                     3},
        TabOrderCase{"an active pinned tab", {plain("a"), active("b", true), pinned("c")}, {{"b", true}, {"c", true}, {"a", false}}, 1},
        TabOrderCase{"of several active tabs the first written",
                     {plain("a"), active("b"), active("c", true)},
                     {{"c", true}, {"a", false}, {"b", false}},
                     1},
        TabOrderCase{"tabs left out do not count",
                     {flaggedTab("gone", nullptr, true, false, true), plain("a"), active("b")},
                     {{"a", false}, {"b", false}},
                     2},
        TabOrderCase{"flags that are not booleans are false",
                     {flaggedTab("a", "https://x/a", "true", false, 1), flaggedTab("b", "https://x/b", 1, false, "yes")},
                     {{"a", false}, {"b", false}},
                     1},
        TabOrderCase{"a private tab is an ordinary one",
                     {flaggedTab("a", "https://x/a", false, true, true), plain("b")},
                     {{"a", false}, {"b", false}},
                     1}));

TEST(FirefoxSession, TheHeaderStatesTheSizeOfTheText) {
    // Large enough that the size field needs more than its lowest byte.
    const std::vector<Value> sessions(300, record("S", {window("W", {tab("t", "https://example.org/" + std::string(200, 'p'))})}));
    const std::string file = renderExportText(ExportStyle::Firefox, sessions);
    const Result<std::string> text = openMozLz4(file);
    ASSERT_TRUE(text.ok()) << text.reason();
    EXPECT_GT(text.value().size(), std::size_t{1} << 16);
    EXPECT_LT(file.size(), text.value().size() / 4) << "repeated tabs compress";
}

TEST(MozLz4Container, SealsAnyTextAndGivesItBack) {
    std::string binary;  // every byte value, hardly compressible
    for (std::uint32_t i = 0, x = 2463534242u; i < 300000; ++i) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        binary.push_back(static_cast<char>(x));
    }
    for (const std::string& text : {std::string(), std::string("x"), std::string(1 << 20, 'a'), binary}) {
        std::string sealed = text;
        ASSERT_TRUE(sealInMozLz4(sealed).ok());
        const Result<std::string> opened = openMozLz4(sealed);
        ASSERT_TRUE(opened.ok()) << opened.reason();
        EXPECT_TRUE(opened.value() == text) << text.size();
    }
}

// Heavy: a text of 2 GB.
TEST(MozLz4Container, RefusesATextOverOneBlockAndLeavesIt) {
    std::string text(mozLz4TextLimit() + 1, '{');
    const Status sealed = sealInMozLz4(text);
    ASSERT_FALSE(sealed.ok());
    EXPECT_EQ(sealed.kind(), ErrorKind::OutputFailed);
    EXPECT_NE(sealed.reason().find("Firefox session"), std::string::npos) << sealed.reason();
    EXPECT_EQ(text.size(), mozLz4TextLimit() + 1);
}

}  // namespace
}  // namespace pellora::exporting
