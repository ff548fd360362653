// SPDX-License-Identifier: MIT
// The firefox style: our file is opened as Firefox opens it (support/mozlz4_file.h) and its
// JSON is read with our reader and checked for what Firefox needs of it. Firefox restoring
// the files is tests/browser's.
#include "formats/firefox/firefox_style.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "export/export_test_support.h"
#include "export/export_writer.h"
#include "formats/export_styles.h"
#include "formats/firefox/firefox_group_colors.h"
#include "formats/firefox/mozlz4.h"
#include "formats/input_shapes.h"
#include "import/session_sink.h"
#include "json_printing.h"
#include "platform/json_reader.h"
#include "platform/json_writer.h"
#include "record/tab_groups.h"
#include "support/file_bytes.h"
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

// A missing member and one that is not an array both read as an empty array, so callers can loop
// without checking. The reference points into the object passed in, which must outlive it.
const json::Array& arrayAt(const Value& object, std::string_view key) {
    // Static because the function returns a reference: an empty array local to the call would be
    // gone before the caller reads it.
    static const json::Array none;
    const Value* member = object.find(key);
    return member && member->asArray() ? *member->asArray() : none;
}
// Gives a copy, empty when the member is missing or not a string. A tab without "groupId"
// therefore reads the same as one whose "groupId" is empty: in no group.
std::string textAt(const Value& object, std::string_view key) {
    const Value* member = object.find(key);
    return member && member->asString() ? *member->asString() : std::string();
}

// What Firefox needs of every file: each tab's group listed in its window's "groups" (a tab
// of an unlisted group is lost and the restore never ends), ids unique in the file, a group's
// tabs together, pinned tabs first and in no group, the lists of closed tabs and groups
// present; a saved group's tabs name it.
void checkFirefoxNeeds(const Value& file) {
    // Kept across all windows and then the saved groups, so an id used twice anywhere in the file
    // is caught, while the sets inside the loop start afresh for each window.
    std::set<std::string> ids;
    for (const Value& window : arrayAt(file, "windows")) {
        std::set<std::string> listed;
        for (const Value& group : arrayAt(window, "groups")) {
            EXPECT_TRUE(ids.insert(textAt(group, "id")).second) << "id twice: " << textAt(group, "id");
            listed.insert(textAt(group, "id"));
        }
        // Group changes are followed from tab to tab, with ungrouped tabs counting as the group
        // "". Since the last group starts as "", the first grouped tab puts "" among the ended
        // ones. The order "", g1, g1, g2 passes; g1, g2, g1 fails at the third tab, and g1, ""
        // fails at the second, so ungrouped tabs must stand before every group.
        std::set<std::string> used, ended;
        std::string last;
        bool pinnedOnesOver = false;
        for (const Value& tab : arrayAt(window, "tabs")) {
            const bool pinned = *tab.find("pinned")->asBool();
            const std::string group = textAt(tab, "groupId");
            // A pinned tab fails for either reason: an unpinned tab came before it, or it names a
            // group. Unpinned tabs pass whatever their group.
            EXPECT_FALSE(pinned && (pinnedOnesOver || !group.empty())) << json::writeCompact(window);
            pinnedOnesOver = pinnedOnesOver || !pinned;
            EXPECT_TRUE(group.empty() || listed.contains(group)) << "not listed: " << group;
            // Only a change of group is checked, so neighbouring tabs of one group pass. The group
            // just left is marked as ended and may not come back in this window.
            if (group != last) {
                EXPECT_FALSE(ended.contains(group)) << "a group's tabs apart: " << group;
                ended.insert(last);
            }
            last = group;
            used.insert(group);
        }
        // The reverse of the check on each tab: every listed group must have been named by at
        // least one tab of this same window.
        for (const std::string& id : listed) EXPECT_TRUE(used.contains(id)) << "a group without tabs: " << id;
        EXPECT_TRUE(window.find("_closedTabs") && window.find("closedGroups")) << json::writeCompact(window);
    }
    // A file without "savedGroups" skips this loop and passes. The ids of the open groups are
    // already in the set, so a saved group cannot share one with a group in a window.
    for (const Value& group : arrayAt(file, "savedGroups")) {
        const std::string id = textAt(group, "id");
        EXPECT_TRUE(ids.insert(id).second) << "id twice: " << id;
        EXPECT_FALSE(arrayAt(group, "tabs").empty());
        for (const Value& tab : arrayAt(group, "tabs")) {
            // The id stands in two places: inside the tab's "state", where an open tab has it too,
            // and on the saved tab around that state.
            EXPECT_EQ(textAt(*tab.find("state"), "groupId"), id);
            EXPECT_EQ(textAt(tab, "closedInTabGroupId"), id);
        }
    }
}

// The way nearly every session test here gets its file: export the records, unpack the container,
// parse the JSON and run the general check, so that each test checks those needs besides its own.
// A failure is reported here with its reason and gives an empty Value. EXPECT is used because
// googletest's ASSERT macros return without a value and do not compile in a function that returns
// one.
Value firefoxSession(const std::vector<Value>& records) {
    const Result<std::string> text = openMozLz4(renderExportText(ExportStyle::Firefox, records));
    EXPECT_TRUE(text.ok()) << text.reason();
    if (!text) return {};
    Result<Value> parsed = json::parse(text.value());
    EXPECT_TRUE(parsed.ok()) << parsed.reason() << "\n" << text.value();
    if (!parsed) return {};
    checkFirefoxNeeds(parsed.value());
    return std::move(parsed).value();
}

// An expected open tab with a single history entry, hence "index" 1, as Firefox counts entries
// from 1. Without a title the entry has no "title" member at all, and without a group the tab has
// no "groupId"; neither is written as an empty string.
Value firefoxTab(Value url, std::optional<Value> title, bool pinned, const char* group = nullptr) {
    json::Object entry{{"url", std::move(url)}};
    if (title) entry.push_back({"title", std::move(*title)});
    // The value is expected as plain JSON text, the same for every tab, whatever the key's name
    // says.
    entry.push_back({"triggeringPrincipal_base64", R"({"3":{}})"});
    Value tab = makeObject({{"entries", Array{Value(std::move(entry))}}, {"index", 1}, {"pinned", pinned}, {"hidden", false}});
    if (group) tab.asObject()->push_back({"groupId", group});
    return tab;
}

// The colour is compared as it is written in the file, so it must be given in Firefox's spelling:
// "gray", where a record has "grey".
Value firefoxGroup(const char* id, const char* name, const char* color, bool collapsed = false) {
    return makeObject({{"id", id}, {"name", name}, {"color", color}, {"collapsed", collapsed}});
}

// The selected tab is counted from 1 in the order the tabs are written. "groups" and the two lists
// of closed things are expected even when they are empty.
Value firefoxWindow(Array tabs, int selected, Array groups = {}) {
    return makeObject({{"tabs", Value(std::move(tabs))},
                       {"selected", selected},
                       {"groups", Value(std::move(groups))},
                       {"_closedTabs", Array{}},
                       {"closedGroups", Array{}}});
}

// A whole expected file. It has no "savedGroups", so a test that compares with it also expects
// that nothing was saved instead of opened.
Value firefoxFile(Array windows) {
    // Read before the windows are moved into the object below; afterwards the array could no
    // longer tell whether there were any. The first window is the selected one, and 0 stands for a
    // file without windows.
    const int selectedWindow = windows.empty() ? 0 : 1;
    return makeObject({{"version", Array{"sessionrestore", 1}},
                       {"windows", Value(std::move(windows))},
                       {"selectedWindow", selectedWindow},
                       {"_closedWindows", Array{}},
                       {"session", makeObject({{"lastUpdate", 0}, {"startTime", 0}, {"recentCrashes", 0}})},
                       {"global", makeObject({})}});
}

// A window as a part of browser window `number` (record/tab_groups.h), a group when named.
Value part(Value window, int number, std::optional<record::TabGroup> group = std::nullopt) {
    window.asObject()->push_back({"browserWindow", number});
    // A part without a group gets no "tabGroup" member, which differs from a group whose name is
    // empty: the first gives ungrouped tabs, the second a nameless group in the file.
    if (group)
        window.asObject()->push_back(
            {"tabGroup", makeObject({{"name", group->name}, {"color", group->color}, {"collapsed", group->collapsed}})});
    return window;
}

// Sessions of windows that are no browser windows: each session one Firefox window, each of
// its windows a group named after it, in the colours' order.
TEST(FirefoxSession, EachSessionIsOneFirefoxWindowOfGroups) {
    // Holds what JSON text has to escape or carry unchanged: quotes, a backslash, UTF-8 of two and
    // three bytes, a line break, a tab and two control characters. It serves as a tab's title and
    // as a window's name, so it must also survive as a group's name.
    const std::string awkward = "say \"hi\" \\ caf\xC3\xA9 \xE6\x9D\xB1\xE4\xBA\xAC\n\ttab\x01\x1F </script>";
    // Windows without tabs, tabs whose address is null or a number, and a session without windows
    // are all mixed in among good ones. None of them may leave a trace in the file or use up an id
    // or a colour.
    const std::vector<Value> sessions = {
        record("Work", {window("first", {tab("A", "https://a.org/x?q=1&r=\"2\""), tab(awkward, "https://b.org/\xC3\xA9")}),
                        window("empty", {}),
                        window("no addresses", {tab("gone", nullptr), tab("gone too", 7)}),
                        window(awkward, {tab("C", "https://c.org/")})}),
        record(nullptr, {}),
        record("Second", {window("", {tab("kept", "https://c.org/"), tab("no address", nullptr), tab("", "about:blank")})}),
    };
    // "first" is g1 and blue; the two windows after it have nothing to open, so the fourth is g2
    // and purple. In the next Firefox window the ids run on with g3, but the colours start again
    // at blue. The nameless window is called "Window 1" after its place, and the tab with an empty
    // title gets no title.
    EXPECT_EQ(firefoxSession(sessions),
              firefoxFile({firefoxWindow({firefoxTab("https://a.org/x?q=1&r=\"2\"", "A", false, "g1"),
                                          firefoxTab("https://b.org/\xC3\xA9", awkward, false, "g1"),
                                          firefoxTab("https://c.org/", "C", false, "g2")},
                                         1, {firefoxGroup("g1", "first", "blue"), firefoxGroup("g2", awkward.c_str(), "purple")}),
                           firefoxWindow({firefoxTab("https://c.org/", "kept", false, "g3"),
                                          firefoxTab("about:blank", std::nullopt, false, "g3")},
                                         1, {firefoxGroup("g3", "Window 1", "blue")})}));
}

TEST(FirefoxSession, NothingToOpenIsAnEmptyFirefoxSession) {
    EXPECT_EQ(firefoxSession({}), firefoxFile({}));
    // Neither a window without tabs nor a record whose windows cannot be parsed is an error: both
    // give the same file as no records at all, with no windows and "selectedWindow" 0.
    EXPECT_EQ(firefoxSession({record("S", {window("W", {})}), testing::recordWithWindowsValue("T", "not json")}),
              firefoxFile({}));
}

// A browser window's parts, as the Firefox reader writes them, come back as one Firefox
// window with its groups: name, colour by Firefox's name ("grey" is "gray"; none or an
// unknown one takes the cycle's at its place), collapsed. Windows that are no browser windows
// in the same record form the session's window, where the first of them stood.
TEST(FirefoxSession, BrowserWindowsKeepTheirGroups) {
    // The parts numbered 0 make up one Firefox window, and 1 and 2 one each. "Loose", "Looser" and
    // the last window have no browser window number and must be gathered into one, although other
    // windows stand between them; the last has a group of its own, whose name goes before the
    // window's title.
    const std::vector<Value> sessions = {record(
        "Firefox file",
        {part(window("2 tabs", {tab("A", "https://a/"), flaggedTab("P", "https://p/", true, false, false)}), 0),
         part(window("Work", {tab("B", "https://b/"), flaggedTab("C", "https://c/", false, false, true)}), 0,
              record::TabGroup{"Work", "grey", true}),
         part(window("", {tab("D", "https://d/")}), 0, record::TabGroup{"", "", false}),
         part(window("Odd", {tab("E", "https://e/")}), 0, record::TabGroup{"Odd", "magenta", false}),
         part(window("Pinned only", {flaggedTab("Q", "https://q/", true, false, false)}), 0,
              record::TabGroup{"Pinned only", "red", false}),
         window("Loose", {tab("F", "https://f/")}),
         part(window("1 tab", {tab("G", "https://g/")}), 1),
         part(window("Own", {tab("H", "https://h/")}), 2, record::TabGroup{"Own", "green", false}),
         window("Looser", {tab("I", "https://i/")}),
         {Value(makeObject({{"title", "its own group"},
                            {"tabs", Array{tab("J", "https://j/")}},
                            {"tabGroup", makeObject({{"name", "Kept"}, {"color", "yellow"}, {"collapsed", true}})}}))}})};
    // In the first window P and Q are pinned and go to the front, so "Pinned only" has no tabs
    // left and is not listed. The active C is then fifth, after P, Q, A and B. A group with a
    // known colour still takes a place in the cycle: after "Work" in gray, the colourless group
    // gets the second colour, purple, and "Odd" the third, cyan. The gathered windows come second,
    // where "Loose" stood, with the cycle starting again.
    EXPECT_EQ(firefoxSession(sessions),
              firefoxFile({firefoxWindow({firefoxTab("https://p/", "P", true), firefoxTab("https://q/", "Q", true),
                                          firefoxTab("https://a/", "A", false), firefoxTab("https://b/", "B", false, "g1"),
                                          firefoxTab("https://c/", "C", false, "g1"), firefoxTab("https://d/", "D", false, "g2"),
                                          firefoxTab("https://e/", "E", false, "g3")},
                                         5,
                                         {firefoxGroup("g1", "Work", "gray", true), firefoxGroup("g2", "", "purple"),
                                          firefoxGroup("g3", "Odd", "cyan")}),
                           firefoxWindow({firefoxTab("https://f/", "F", false, "g4"), firefoxTab("https://i/", "I", false, "g5"),
                                          firefoxTab("https://j/", "J", false, "g6")},
                                         1,
                                         {firefoxGroup("g4", "Loose", "blue"), firefoxGroup("g5", "Looser", "purple"),
                                          firefoxGroup("g6", "Kept", "yellow", true)}),
                           firefoxWindow({firefoxTab("https://g/", "G", false)}, 1),
                           firefoxWindow({firefoxTab("https://h/", "H", false, "g7")}, 1, {firefoxGroup("g7", "Own", "green")})}));
}

// Each window of a Firefox file: its tabs' current pages, "^" when pinned, and their group
// ("name/colour", "/collapsed"); a colour that is none of the nine stands as "?".
std::vector<std::vector<std::string>> windowsWithGroups(const Value& file) {
    // The group ids are used only for looking up and do not appear in the descriptions, so two
    // files compare equal when their groups match under different ids.
    std::vector<std::vector<std::string>> windows;
    for (const Value& window : arrayAt(file, "windows")) {
        std::map<std::string, std::string> groups;
        for (const Value& group : arrayAt(window, "groups")) {
            const std::string firefoxColor = textAt(group, "color");  // the view below is into it
            const std::string_view color = recordGroupColor(firefoxColor);
            const Value* collapsed = group.find("collapsed");
            // A group whose "collapsed" is missing or no boolean counts as open. One named "Work"
            // that is grey and collapsed reads "Work/grey/collapsed".
            groups[textAt(group, "id")] = textAt(group, "name") + "/" + (color.empty() ? "?" : std::string(color)) +
                                          (collapsed && collapsed->asBool() && *collapsed->asBool() ? "/collapsed" : "");
        }
        std::vector<std::string>& tabs = windows.emplace_back();
        for (const Value& tab : arrayAt(window, "tabs")) {
            const json::Array& entries = arrayAt(tab, "entries");
            // Firefox counts the history entries from 1, so index 2 means entries.at(1). An index
            // outside the list makes at() throw and fails the test rather than describing a wrong
            // page.
            const std::size_t index = std::stoul(tab.find("index")->asNumber()->text);
            std::string described = textAt(entries.at(index - 1), "url");
            // A tab without "pinned" is taken as not pinned, so that files we did not write can be
            // described too.
            if (const Value* pinned = tab.find("pinned"); pinned && *pinned->asBool()) described += " ^";
            // A tab of a group that its window does not list makes at() throw, which ends the test
            // as failed.
            if (!textAt(tab, "groupId").empty()) described += " " + groups.at(textAt(tab, "groupId"));
            tabs.push_back(described);
        }
    }
    return windows;
}

// A file that Firefox wrote (tests/data/firefox/make-recovery-live.sh), read and written
// again: the same windows, tabs and groups; a colour Firefox does not know takes one it does.
TEST(FirefoxSession, AFirefoxFileComesBackWithItsWindowsAndGroups) {
    const std::filesystem::path path = std::filesystem::path(PELLORA_TEST_DATA_DIR) / "firefox" / "recovery-live.jsonlz4";
    // The original is unpacked directly and not through the importer, so what is expected does not
    // depend on the reader that is being tested along with the writer.
    const Result<std::string> original = openMozLz4(pellora::testing::readFileBytes(path));
    ASSERT_TRUE(original.ok()) << original.reason();
    std::vector<Value> records;
    import::SessionSink sink(records);
    const Status read = import::importFile(path, sink).status;
    ASSERT_TRUE(read) << read.reason();
    const std::vector<std::vector<std::string>> expected = windowsWithGroups(json::parse(original.value()).value());
    // These checks make sure that the data file still holds the case this test is about: a tab at
    // index 4 of the first window whose group has no name and a colour that is none of the nine.
    // They also guard the indexing that follows.
    ASSERT_EQ(expected.size(), 2u);
    ASSERT_EQ(expected[0].size(), 7u);
    EXPECT_EQ(expected[0][4], "http://127.0.0.1:9/w1-odd-a /?");
    std::vector<std::vector<std::string>> written = windowsWithGroups(firefoxSession(records));
    ASSERT_EQ(written.size(), 2u);
    // The one difference allowed: the unknown colour becomes one from the cycle. The expected text
    // is then put in its place, so that the last comparison covers everything else exactly.
    EXPECT_EQ(written[0].at(4), "http://127.0.0.1:9/w1-odd-a /purple");
    written[0][4] = expected[0][4];
    EXPECT_EQ(written, expected);
}

// One window's tabs, each written as "title" with its flags; the window as Firefox gets it.
struct TabOrderCase {
    const char* label;
    Array tabs;
    std::vector<std::pair<const char*, bool>> written;  // title and pinned, in the file's order
    // Counted from 1 in the written order, not in the order of the tabs given.
    int selected;
};

// googletest finds this by its name and the argument's type and prints the label for a case,
// instead of the bytes of the struct.
void PrintTo(const TabOrderCase& c, std::ostream* out) { *out << c.label; }

class FirefoxTabOrder : public ::testing::TestWithParam<TabOrderCase> {};

// The window is the session's one group "W": pinned tabs come first and outside it.
TEST_P(FirefoxTabOrder, PinnedTabsComeFirstAndTheActiveTabIsSelected) {
    const TabOrderCase& c = GetParam();
    Array expected;
    // The address is made from the title in the same way as in the helpers below, so a case needs
    // to name only titles. Tabs written out in full in the cases must keep to that pattern.
    for (const auto& [title, pinned] : c.written)
        expected.push_back(firefoxTab(std::string("https://x/") + title, title, pinned, pinned ? nullptr : "g1"));
    // The group g1 is expected in every case, so each case needs at least one unpinned tab that
    // can be opened; a group left with pinned tabs only would not be listed.
    EXPECT_EQ(firefoxSession({record("S", {window("W", c.tabs)})}),
              firefoxFile({firefoxWindow(std::move(expected), c.selected, {firefoxGroup("g1", "W", "blue")})}));
}

// flaggedTab(title, url, pinned, private, active)
Value plain(const char* title) { return flaggedTab(title, std::string("https://x/") + title, false, false, false); }
Value pinned(const char* title) { return flaggedTab(title, std::string("https://x/") + title, true, false, false); }
Value active(const char* title, bool isPinned = false) {
    return flaggedTab(title, std::string("https://x/") + title, isPinned, false, true);
}

// The selected place is found after tabs are dropped and reordered. With a active and c and d
// pinned, the file has c, d, a, b and selects 3. With b and the pinned c both active, c is written
// first and wins, giving 1. A tab without an address is dropped even when pinned and active, so b,
// third in the input, is selected as 2. Only a real boolean sets a flag: "true", 1 and "yes" do
// not.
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

// Session "S<n>" of windows "W1", "W2"... holding these numbers of tabs.
Value sizedSession(int n, std::initializer_list<int> tabsPerWindow) {
    Array windows;
    int w = 0;
    for (const int tabs : tabsPerWindow) {
        Array tabValues;
        for (int t = 0; t < tabs; ++t)
            tabValues.push_back(tab("t", "https://x/" + std::to_string(n) + "/" + std::to_string(w) + "/" + std::to_string(t)));
        windows.push_back(window("W" + std::to_string(++w), std::move(tabValues)));
    }
    return record("S" + std::to_string(n), std::move(windows));
}

// What a file would open and what it keeps as saved groups, counted apart: the tabs of saved
// groups are not among the open ones.
struct Opened {
    std::size_t windows = 0, tabs = 0, savedTabs = 0;
    std::vector<std::string> saved;  // the saved groups' names
};

Opened opened(const Value& file) {
    Opened out;
    for (const Value& window : arrayAt(file, "windows")) {
        ++out.windows;
        out.tabs += arrayAt(window, "tabs").size();
    }
    for (const Value& group : arrayAt(file, "savedGroups")) {
        out.saved.push_back(textAt(group, "name"));
        out.savedTabs += arrayAt(group, "tabs").size();
    }
    return out;
}

// What the file opens is held to the budget: windows open in order while they fit, every part
// from the first that does not is a saved group, named after its session and window.
TEST(FirefoxSession, OpensWhatFitsTheBudgetAndSavesTheRest) {
    // The sizes in the cases sit right at these limits. With another budget they would test
    // something else, so the build stops here until they are chosen anew.
    static_assert(kFirefoxOpenWindows == 20 && kFirefoxOpenTabs == 5000, "the cases are sized for this budget");
    const auto sessions = [](int count, std::initializer_list<int> tabsPerWindow) {
        std::vector<Value> records;
        for (int n = 1; n <= count; ++n) records.push_back(sizedSession(n, tabsPerWindow));
        return records;
    };
    // Two windows make 4000 tabs; the third would make 6000 and is saved. The single tab of the
    // second session would still fit, but it comes after the cut and is saved too: 2001 saved
    // tabs.
    std::vector<Value> cutThenFits = {sizedSession(1, {2000, 2000, 2000}), sizedSession(2, {1})};
    // The first part alone is over the budget of 5000 and opens all the same, as otherwise nothing
    // would. The one tab after it is saved.
    std::vector<Value> firstTooLarge = {sizedSession(1, {6000, 1})};
    // A browser window of a Firefox file, cut between its parts.
    const Value grouped = sizedSession(1, {10, 4995, 3, 2});
    // A record holds its windows as JSON text, so they are parsed back here to be made into parts.
    // The parsed value has a name of its own because the reference below points into it.
    const Value groupedParsed = json::parse(*grouped.find("windows")->asString()).value();
    const json::Array& groupedWindows = *groupedParsed.asArray();
    // The 10 loose tabs open; with the next 4995 there would be 5005, so the cut falls there and
    // 4995 + 3 + 2 = 5000 tabs are saved. A saved group takes its group's name, here "G"; a part
    // without a group, or with a nameless one, takes its window's title, "W3" and "W4".
    std::vector<Value> browserWindow = {
        record("Firefox", {part(groupedWindows[0], 0), part(groupedWindows[1], 0, record::TabGroup{"G", "red", false}),
                           part(groupedWindows[2], 0), part(groupedWindows[3], 0, record::TabGroup{"", "", false})})};
    struct Case {
        const char* what;
        std::vector<Value> records;
        std::size_t windows, tabs, savedTabs;
        std::vector<std::string> saved;
    };
    // Seven sessions of 700 tabs make 4900, and the eighth would make 5600. Twice 2500 is exactly
    // 5000 and still opens, so the limit itself is within the budget.
    const Case cases[] = {
        {"sessions open while their tabs fit", sessions(8, {700}), 7, 4900, 700, {"S8: W1"}},
        {"twenty windows at most", sessions(25, {1}), 20, 20, 5, {"S21: W1", "S22: W1", "S23: W1", "S24: W1", "S25: W1"}},
        {"a window is cut between its parts, and what follows is saved though it fits", cutThenFits, 1, 4000, 2001,
         {"S1: W3", "S2: W1"}},
        {"the first part opens whatever its size", firstTooLarge, 1, 6000, 1, {"S1: W2"}},
        {"a browser window's parts", browserWindow, 1, 10, 5000, {"Firefox: G", "Firefox: W3", "Firefox: W4"}},
        {"all within the budget", sessions(2, {2500}), 2, 5000, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Opened got = opened(firefoxSession(c.records));
        EXPECT_EQ(got.windows, c.windows);
        EXPECT_EQ(got.tabs, c.tabs);
        EXPECT_EQ(got.savedTabs, c.savedTabs);
        EXPECT_EQ(got.saved, c.saved);
    }
}

TEST(FirefoxSession, ASavedGroupHoldsItsTabsAsFirefoxSavesThem) {
    std::vector<Value> records;
    // Twenty windows of one tab use up the windows allowed and the ids g1 to g20, so the session
    // added next is saved whole as g21, though its two tabs would fit.
    for (int n = 1; n <= 20; ++n) records.push_back(sizedSession(n, {1}));
    records.push_back(record("Last", {part(window("Reading", {flaggedTab("P", "https://p/", true, false, true), tab("", "https://u/")}),
                                           0, record::TabGroup{"Reading", "grey", true})}));
    const Value file = firefoxSession(records);
    // The state is that of an open tab and is never pinned, not even for P, which is pinned in the
    // record. A tab without a title shows its address as the outer "title", while the entry inside
    // the state has none. "pos" counts from 0 within the group.
    const auto savedTab = [](const char* url, const char* title, int pos) {
        Value state = firefoxTab(url, *title ? std::optional<Value>(title) : std::nullopt, false, "g21");
        return makeObject({{"state", std::move(state)},
                           {"title", *title ? title : url},
                           {"closedAt", 0},
                           {"closedId", 0},
                           {"pos", pos},
                           {"sourceWindowId", ""},
                           {"closedInTabGroupId", "g21"}});
    };
    // The name puts the session before the group, as the saved group no longer stands in a window
    // of that session. Colour and collapsed state are kept, with "grey" written as "gray".
    const Value expected = makeObject({{"id", "g21"},
                                       {"name", "Last: Reading"},
                                       {"color", "gray"},
                                       {"collapsed", true},
                                       {"saved", true},
                                       {"closedAt", 0},
                                       {"tabs", Array{savedTab("https://p/", "P", 0), savedTab("https://u/", "", 1)}}});
    // Must stop the test when it fails, since the next line takes the first element.
    ASSERT_EQ(arrayAt(file, "savedGroups").size(), 1u);
    EXPECT_EQ(arrayAt(file, "savedGroups")[0], expected);
    EXPECT_EQ(arrayAt(file, "windows").size(), 20u);
    // The session's only active tab is in the saved group; that does not change which window is
    // selected.
    EXPECT_EQ(*file.find("selectedWindow"), Value(1));
}

TEST(FirefoxSession, TheHeaderStatesTheSizeOfTheText) {
    // Large enough that the size field needs more than its lowest byte.
    const std::vector<Value> sessions(300, record("S", {window("W", {tab("t", "https://example.org/" + std::string(200, 'p'))})}));
    const std::string file = renderExportText(ExportStyle::Firefox, sessions);
    const Result<std::string> text = openMozLz4(file);
    ASSERT_TRUE(text.ok()) << text.reason();
    // The addresses alone are enough: 300 of 220 characters make 66000, over 65536. Sessions
    // beyond the twenty windows count as well, since their tabs are in the saved groups.
    EXPECT_GT(text.value().size(), std::size_t{1} << 16);
    EXPECT_LT(file.size(), text.value().size() / 4) << "repeated tabs compress";
}

TEST(MozLz4Container, SealsAnyTextAndGivesItBack) {
    std::string binary;  // every byte value, hardly compressible
    // A xorshift generator with a fixed start, so the bytes are the same in every run. It relies
    // on 32-bit unsigned arithmetic, where the bits shifted out at the top are dropped, and on a
    // start other than 0, which would yield nothing but zeros.
    for (std::uint32_t i = 0, x = 2463534242u; i < 300000; ++i) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        binary.push_back(static_cast<char>(x));
    }
    // The empty text, a single byte, a long run that compresses very well and bytes that hardly
    // compress at all.
    for (const std::string& text : {std::string(), std::string("x"), std::string(1 << 20, 'a'), binary}) {
        // Sealing replaces the string it is given, so it works on a copy and the original is left
        // to compare with.
        std::string sealed = text;
        ASSERT_TRUE(sealInMozLz4(sealed).ok());
        const Result<std::string> opened = openMozLz4(sealed);
        ASSERT_TRUE(opened.ok()) << opened.reason();
        // Compared inside EXPECT_TRUE so that a failure prints the size of the text and not up to
        // a megabyte of its bytes.
        EXPECT_TRUE(opened.value() == text) << text.size();
    }
}

// Heavy: a text of 2 GB.
TEST(MozLz4Container, RefusesATextOverOneBlockAndLeavesIt) {
    // One byte over the limit is the smallest text that must be refused.
    std::string text(mozLz4TextLimit() + 1, '{');
    const Status sealed = sealInMozLz4(text);
    ASSERT_FALSE(sealed.ok());
    EXPECT_EQ(sealed.kind(), ErrorKind::OutputFailed);
    EXPECT_NE(sealed.reason().find("Firefox session"), std::string::npos) << sealed.reason();
    // Sealing works in place, so a refusal must come before the text is changed; its size is what
    // is checked for that here.
    EXPECT_EQ(text.size(), mozLz4TextLimit() + 1);
}

}  // namespace
}  // namespace pellora::exporting
