// SPDX-License-Identifier: MIT
#include "record/record_windows.h"

#include <optional>

#include <gtest/gtest.h>

#include "export/export_test_support.h"
#include "json_printing.h"
#include "support/json_fixtures.h"

namespace pellora::record {
namespace {

using json::makeObject;
using json::Value;
using exporting::testing::record;
using exporting::testing::recordWithWindowsValue;
using exporting::testing::tab;
using exporting::testing::oneTab;
using exporting::testing::outlineOf;
using exporting::testing::unnamedRecord;
using exporting::testing::window;

// What the record's "windows" gives: the number of windows every renderer sees, or -1
// when readWindows finds no array at all.
int windowCount(const Value& record) {
    const std::optional<Value> windows = readWindows(record);
    if (!windows) return -1;
    return static_cast<int>(windowList(windows).size());
}

TEST(RecordWindows, OnlyATextHoldingAnArrayOfObjectsGivesWindows) {
    const struct {
        const char* label;
        Value record;
        int windows;
    } cases[] = {
        {"two windows", record("S", {window("a", {}), window("b", {})}), 2},
        {"empty list", record("S", {}), 0},
        {"no windows member", makeObject({{"name", "S"}}), -1},
        {"windows null", recordWithWindowsValue("S", nullptr), -1},
        {"windows a real array, not text", recordWithWindowsValue("S", Value(json::Array{makeObject({})})), -1},
        {"text that is not JSON", recordWithWindowsValue("S", "not json ["), -1},
        {"text holding an object", recordWithWindowsValue("S", R"({"tabs":[]})"), -1},
        {"text holding a string", recordWithWindowsValue("S", R"("[]")"), -1},
        {"list of numbers", recordWithWindowsValue("S", "[1,2]"), 0},
        {"objects and one array", recordWithWindowsValue("S", R"([{"tabs":[]},[]])"), 0},
        {"objects and one null", recordWithWindowsValue("S", R"([{"tabs":[]},null])"), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(windowCount(c.record), c.windows) << c.label;
}

TEST(RecordWindows, TabsAreAnArrayOfObjectsOrNone) {
    const struct {
        const char* label;
        Value window;
        std::size_t tabs;
    } cases[] = {
        {"two tabs", window("w", {tab("a", "u"), tab("b", "v")}), 2},
        {"no tabs member", makeObject({{"title", "w"}}), 0},
        {"tabs text", makeObject({{"tabs", "[{}]"}}), 0},
        {"tabs object", makeObject({{"tabs", makeObject({{"url", "u"}})}}), 0},
        {"a text among objects", makeObject({{"tabs", Value(json::Array{tab("a", "u"), "u"})}}), 0},
        {"empty objects still count", makeObject({{"tabs", Value(json::Array{makeObject({}), makeObject({})})}}), 2},
    };
    for (const auto& c : cases) EXPECT_EQ(tabList(c.window).size(), c.tabs) << c.label;
    // The tabs come back in order, as they are.
    const Value w = window("w", {tab("a", "u"), tab(nullptr, "v")});
    ASSERT_EQ(tabList(w).size(), 2u);
    EXPECT_EQ(tabList(w)[1], tab(nullptr, "v"));
}

TEST(RecordWindows, HeadingsFallBackToTheirPlaceUnlessTheyHoldVisibleText) {
    const struct {
        const char* label;
        std::optional<Value> name;  // nothing: no such member
        std::string session;  // the heading of record number 3
        std::string window;   // the heading of window number 2 with this title
    } cases[] = {
        {"plain", "Work", "Work", "Work"},
        {"spaces at both ends are kept", "  Work  ", "  Work  ", "  Work  "},
        {"line break inside is kept", "a\nb", "a\nb", "a\nb"},
        {"non-ASCII", "Caf\xC3\xA9 \xF0\x9F\x98\x80", "Caf\xC3\xA9 \xF0\x9F\x98\x80", "Caf\xC3\xA9 \xF0\x9F\x98\x80"},
        {"non-breaking space is visible", "\xC2\xA0", "\xC2\xA0", "\xC2\xA0"},
        {"empty", "", "Session 3", "Window 2"},
        {"white space only", " \t\r\n\f\v", "Session 3", "Window 2"},
        {"number", 42, "Session 3", "Window 2"},
        {"null", nullptr, "Session 3", "Window 2"},
        {"boolean", true, "Session 3", "Window 2"},
        {"array", Value(json::Array{"Work"}), "Session 3", "Window 2"},
        {"missing", std::nullopt, "Session 3", "Window 2"},
    };
    for (const auto& c : cases) {
        const Value win = c.name ? window(*c.name, {}) : makeObject({{"tabs", Value(json::Array{})}});
        const Value session = c.name ? record(*c.name, {win}) : unnamedRecord({win});
        EXPECT_EQ(sessionHeading(session, 3), c.session) << c.label;
        const auto windows = outlineOf(session);
        ASSERT_EQ(windows.size(), 1u) << c.label;
        EXPECT_EQ(windowHeading(windows[0], 2), c.window) << c.label;
    }
    EXPECT_EQ(sessionHeading(record("", {}), 12), "Session 12");
}

TEST(RecordWindows, LinkTextIsTheTitleOrElseTheAddress) {
    const struct {
        const char* label;
        Value tab;
        std::string_view text;
    } cases[] = {
        {"title", tab("Title", "https://a.org/"), "Title"},
        {"white space title is still a title", tab(" ", "https://a.org/"), " "},
        {"empty title", tab("", "https://a.org/"), "https://a.org/"},
        {"null title", tab(nullptr, "https://a.org/"), "https://a.org/"},
        {"number title", tab(7, "https://a.org/"), "https://a.org/"},
        {"missing title", makeObject({{"url", "https://a.org/"}}), "https://a.org/"},
        {"no title, empty address", tab("", ""), ""},
        {"no title, address not text", tab(nullptr, 3), ""},
    };
    for (const auto& c : cases) {
        const auto windows = outlineOf(oneTab(c.tab));
        ASSERT_EQ(windows.size(), 1u) << c.label;
        ASSERT_EQ(windows[0].tabs.size(), 1u) << c.label;
        EXPECT_EQ(linkText(windows[0].tabs[0]), c.text) << c.label;
    }
    EXPECT_EQ(textMember(tab("t", 5), "url"), "");
    EXPECT_EQ(textMember(Value("not an object"), "url"), "");
}

}  // namespace
}  // namespace pellora::record
