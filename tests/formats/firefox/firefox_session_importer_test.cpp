// SPDX-License-Identifier: MIT
// Firefox's session store into session records: which page of a tab, which tab is active,
// pinned and private tabs, tab groups, closed windows and tabs, the session's name; then
// the inputs it refuses, all before delivering anything, and hostile sizes and depths.
#include "formats/firefox/firefox_session_importer.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formats/export_styles.h"
#include "formats/input_shapes.h"
#include "import/import_dispatcher.h"
#include "import/import_test_support.h"
#include "platform/json_reader.h"
#include "support/mozlz4_file.h"
#include "support/shell_quoted.h"

namespace pellora::import {
namespace {

using testing::Collector;
using testing::ScratchFolder;

// Names carry local time: the tests read it in UTC.
class FirefoxSession : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
};

std::string text(const json::Value& object, const char* key) {
    const json::Value* value = object.find(key);
    return value && value->isString() ? *value->asString() : "";
}
bool flag(const json::Value& object, const char* key) {
    const json::Value* value = object.find(key);
    return value && value->isBool() && *value->asBool();
}

// A record in one line: "name = window: url 'title' *active ^pinned ~private, ... | window: ...".
std::string describe(const SessionRecord& record) {
    std::string out = testing::nameOf(record) + " =";
    bool firstWindow = true;
    for (const json::Value& window : testing::windowsOf(record)) {
        out += firstWindow ? " " : " | ";
        firstWindow = false;
        out += text(window, "title") + ":";
        bool firstTab = true;
        for (const json::Value& tab : *window.find("tabs")->asArray()) {
            out += firstTab ? " " : ", ";
            firstTab = false;
            out += text(tab, "url");
            if (!text(tab, "title").empty()) out += " '" + text(tab, "title") + "'";
            if (flag(tab, "isActive")) out += " *";
            if (flag(tab, "isPinned")) out += " ^";
            if (flag(tab, "isPrivate")) out += " ~";
        }
    }
    return out;
}

// Each window's place in a browser window, " | " between them: "N" for a part of browser
// window N, "N name/colour" (and "/collapsed") for a group, "-" for a window alone.
std::string partsOf(const SessionRecord& record) {
    std::string out;
    for (const json::Value& window : testing::windowsOf(record)) {
        if (!out.empty()) out += " | ";
        const json::Value* number = window.find("browserWindow");
        out += number && number->asNumber() ? number->asNumber()->text : "-";
        const json::Value* group = window.find("tabGroup");
        if (!group) continue;
        out += " " + text(*group, "name") + "/" + text(*group, "color");
        if (flag(*group, "collapsed")) out += "/collapsed";
    }
    return out;
}

struct Imported {
    Status status;
    std::vector<std::string> sessions;
    std::vector<std::string> parts;  // partsOf each session
    std::size_t linksLeftOut = 0;
};

Imported importJson(std::string_view json, bool readingClosed = false) {
    Collector collector;
    FormatOptions options;
    if (readingClosed) options.set(kFirefoxFormat, kReadClosedOption, "on");
    const ImportResult result = importNamed(importFirefoxSessionJson, TextBuffer(json), "recovery", collector.sink, options);
    Imported imported{result.status, {}, {}, result.counts.linksLeftOut};
    for (const SessionRecord& record : collector.sessions()) {
        imported.sessions.push_back(describe(record));
        imported.parts.push_back(partsOf(record));
    }
    return imported;
}

// A tab at the page `url` titled `title`, with more of its members after.
std::string tab(const std::string& url, const std::string& title = "", const std::string& more = "") {
    std::string entry = R"({"url":")" + url + "\"";
    if (!title.empty()) entry += R"(,"title":")" + title + "\"";
    return R"({"entries":[)" + entry + "}]" + more + "}";
}

std::string session(const std::string& windows, const std::string& more = "") {
    return R"({"version":["sessionrestore",1],"windows":[)" + windows + "]" + more + "}";
}

TEST_F(FirefoxSession, MapsEachOpenWindowAndTab) {
    // Three pages of history: the tab's index picks one, as Firefox restores it.
    const std::string history = R"({"entries":[{"url":"https://1.org/","title":"one"},{"url":"https://2.org/"},)"
                                R"({"url":"https://3.org/","title":"three"}])";
    // Enough unescaped titles that the texts holding them have to grow: each stays as read.
    std::string escapedTabs, escapedExpected = "recovery = 40 tabs: ";
    for (int i = 0; i < 40; ++i) {
        const std::string n = std::to_string(i);
        escapedTabs += (i > 0 ? "," : "") + tab("https://a.org/" + n, R"(t\u00e9 )" + n);
        escapedExpected += (i > 0 ? ", " : "") + ("https://a.org/" + n + " 't\xC3\xA9 " + n + "'");
    }
    struct Case {
        const char* what;
        std::string json;
        std::string expected;
    };
    const Case cases[] = {
        {"index picks the page", session(R"({"tabs":[)" + history + R"(,"index":2}]})"),
         "recovery = 1 tab: https://2.org/"},
        {"no index: the last page", session(R"({"tabs":[)" + history + "}]}"),
         "recovery = 1 tab: https://3.org/ 'three'"},
        {"index 0: the last page", session(R"({"tabs":[)" + history + R"(,"index":0}]})"),
         "recovery = 1 tab: https://3.org/ 'three'"},
        {"index past the end: the last page", session(R"({"tabs":[)" + history + R"(,"index":9}]})"),
         "recovery = 1 tab: https://3.org/ 'three'"},
        {"index below 1: the first page", session(R"({"tabs":[)" + history + R"(,"index":-2}]})"),
         "recovery = 1 tab: https://1.org/ 'one'"},
        {"index not a number: the last page", session(R"({"tabs":[)" + history + R"(,"index":"2"}]})"),
         "recovery = 1 tab: https://3.org/ 'three'"},
        {"selected, pinned, and the windows in order",
         session(R"({"selected":2,"tabs":[)" + tab("https://a.org/", "A", R"(,"pinned":true)") + "," +
                 tab("https://b.org/", "B") + "]}," + R"({"tabs":[)" + tab("https://c.org/") + "]}"),
         "recovery = 2 tabs: https://a.org/ 'A' ^, https://b.org/ 'B' * | 1 tab: https://c.org/"},
        {"selected counts tabs that are left out",
         session(R"({"selected":3,"tabs":[{"entries":[]},)" + tab("https://a.org/") + "," + tab("https://b.org/") +
                 "]}"),
         "recovery = 2 tabs: https://a.org/, https://b.org/ *"},
        {"selected past the tabs: none active", session(R"({"selected":5,"tabs":[)" + tab("https://a.org/") + "]}"),
         "recovery = 1 tab: https://a.org/"},
        {"a private window's tabs", session(R"({"isPrivate":true,"selected":1,"tabs":[)" + tab("https://a.org/") + "]}"),
         "recovery = 1 tab: https://a.org/ * ~"},
        {"titles in any script, escapes read",
         session(R"({"tabs":[)" + tab("https://a.org/caf%C3%A9", R"(caf\u00e9 \"\u65e5\u672c\" \ud83d\ude00\n)") + "]}"),
         "recovery = 1 tab: https://a.org/caf%C3%A9 'caf\xC3\xA9 \"\xE6\x97\xA5\xE6\x9C\xAC\" \xF0\x9F\x98\x80\n'"},
        {"keys and addresses spelled with escapes, spaces around texts",
         session(R"({ "t\u0061bs" : [ {"entr\u0069es":[{"ur\u006c" : "https:\/\/a.org\/\u00e9" , "title" : "A" }],)"
                 R"( "p\u0069nned" : true } ] })"),
         "recovery = 1 tab: https://a.org/\xC3\xA9 'A' ^"},
        {"an address or title that is no text",
         session(R"({"tabs":[{"entries":[{"url":5,"title":"five"}]},{"entries":[{"url":"https://a.org/","title":{"t":"x"}}]}]})"),
         "recovery = 1 tab: https://a.org/"},
        {"many titles with escapes", session(R"({"tabs":[)" + escapedTabs + "]}"), escapedExpected},
        {"about: pages are kept", session(R"({"tabs":[)" + tab("about:newtab", "New Tab") + "," + tab("about:blank") + "]}"),
         "recovery = 2 tabs: about:newtab 'New Tab', about:blank"},
        {"tabs without a page and windows without a tab are left out",
         session(R"({"tabs":[]},{"tabs":[{"entries":[]},{"entries":[{"title":"no url"}]},{"index":1},)" +
                 tab("https://a.org/") + R"(]},{"tabs":[{"entries":[]}]},{})"),
         "recovery = 1 tab: https://a.org/"},
        {"members it does not read, deep or odd, are skipped",
         session(R"({"tabs":[)" + tab("https://a.org/", "A", R"(,"formdata":{"id":{"q":[[[{"x":null}]]]}},"hidden":true,"userContextId":2)") +
                 R"(],"width":800,"extData":{"a":"b"}})", R"(,"selectedWindow":1,"cookies":[{"host":"a.org"}])"),
         "recovery = 1 tab: https://a.org/ 'A'"},
        {"the last of two members counts",
         session(R"({"tabs":[)" + tab("https://a.org/") + R"(],"tabs":[)" + tab("https://b.org/") + "]}"),
         "recovery = 1 tab: https://b.org/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Imported imported = importJson(c.json);
        ASSERT_TRUE(imported.status) << imported.status.reason();
        EXPECT_EQ(imported.sessions, std::vector<std::string>{c.expected});
    }
}

// Every window is a browser window of the record, split into parts at its groups; a group
// keeps its name, its colour by the record's name for it, and whether it is collapsed.
TEST_F(FirefoxSession, SplitsAWindowAtItsTabGroups) {
    const std::string groups =
        R"("groups":[{"id":"g1","name":"Work","color":"blue","collapsed":false},{"id":"g2","name":"","color":"red"},)"
        R"({"id":"g3","collapsed":true},{"id":"g4","name":"Gray","color":"gray","collapsed":"yes"},)"
        R"({"id":"g5","name":"Odd","color":"magenta","collapsed":true},{"id":"g6","name":"Grey","color":"grey"},)"
        R"({"name":"no id"},7])";
    const auto grouped = [](const char* url, const char* id) { return tab(url, "", std::string(R"(,"groupId":")") + id + "\""); };
    const std::string json = session(
        R"({"selected":2,)" + groups + R"(,"tabs":[)" + grouped("https://a.org/", "g1") + "," +
        grouped("https://b.org/", "g1") + "," + tab("https://c.org/") + "," + grouped("https://d.org/", "g2") + "," +
        grouped("https://e.org/", "g3") + "," + grouped("https://f.org/", "gone") + "," +
        grouped("https://g.org/", "g1") + "," + grouped("https://h.org/", "g4") + "," + grouped("https://i.org/", "g5") +
        "," + grouped("https://j.org/", "g6") + "]}," + R"({"tabs":[)" + tab("https://k.org/") + "]}," +
        R"({"groups":[{"id":"g1","name":"Own","color":"green"}],"tabs":[)" + grouped("https://l.org/", "g1") + "]}");
    const Imported imported = importJson(json);
    ASSERT_TRUE(imported.status) << imported.status.reason();
    EXPECT_EQ(imported.sessions,
              std::vector<std::string>{"recovery = Work: https://a.org/, https://b.org/ * | 1 tab: https://c.org/ | "
                                       "red group: https://d.org/ | tab group: https://e.org/ | "
                                       "1 tab: https://f.org/ | Work: https://g.org/ | Gray: https://h.org/ | "
                                       "Odd: https://i.org/ | Grey: https://j.org/ | 1 tab: https://k.org/ | "
                                       "Own: https://l.org/"});
    EXPECT_EQ(imported.parts, std::vector<std::string>{"0 Work/blue | 0 | 0 /red | 0 //collapsed | 0 | 0 Work/blue | "
                                                       "0 Gray/grey | 0 Odd//collapsed | 0 Grey/ | 1 | 2 Own/green"});
}

// recovery-live.jsonlz4 holds all that Firefox keeps of what was closed, as Firefox wrote it
// itself (tests/data/firefox/make-recovery-live.sh).
TEST_F(FirefoxSession, ReadsAllThatFirefoxKeepsOfWhatWasClosed) {
    Collector collector;
    FormatOptions options;
    options.set(kFirefoxFormat, kReadClosedOption, "on");
    const std::filesystem::path file = std::filesystem::path(PELLORA_TEST_DATA_DIR) / "firefox" / "recovery-live.jsonlz4";
    const Status status = importFile(file, collector.sink, {Naming::Named, &options}).status;
    ASSERT_TRUE(status) << status.reason();
    std::vector<std::string> sessions, parts;
    for (const SessionRecord& record : collector.sessions()) {
        sessions.push_back(describe(record));
        parts.push_back(partsOf(record));
    }
    const std::string name = "recovery-live 2026-12-18 08:47";
    const std::string at = "http://127.0.0.1:9/";
    EXPECT_EQ(sessions, (std::vector<std::string>{
                            name + " = 2 tabs: " + at + "w1-pinned 'W1 pinned' ^, " + at + "w1-u1 'W1 ungrouped 1' * | "
                                   "Work \xE2\x98\x85: " + at + "w1-work-a 'Work A', " + at + "w1-work-b 'Work B' | "
                                   "tab group: " + at + "w1-odd-a 'Odd colour A' | Made live: " + at + "live-new-1, " + at +
                                   "live-new-2 | 1 tab: " + at + "w2-u 'W2 ungrouped' *",
                            name + " (closed windows) = 1 tab: " + at + "w3-a 'W3 A' * | Third: " + at + "w3-b 'W3 B' | "
                                   "Group of a closed window: " + at + "cw-a 'Closed window A' * | 1 tab: " + at +
                                   "cw-b 'Closed window B'",
                            name + " (closed tabs) = Work \xE2\x98\x85: " + at + "w1-work-c 'Work C, apart from A and B' | "
                                   "2 tabs: " + at + "w1-u2 'W1 ungrouped 2', " + at + "w1-closed-1 'W1 closed tab' | "
                                   "1 tab: " + at + "cw-closed 'Closed tab of a closed window'",
                            name + " (closed groups) = Closed group: " + at + "w1-cg-a 'Closed group A', " + at +
                                   "w1-cg-b 'Closed group B' | Second window's group: " + at + "w2-a 'W2 A', " + at +
                                   "w2-b 'W2 B'",
                            name + " (saved groups) = Saved group: " + at + "saved-a 'Saved A', " + at +
                                   "saved-b 'Saved B' | Reading: " + at + "w1-read-a 'Reading A' | Third: " + at +
                                   "w3-b 'W3 B'",
                        }));
    EXPECT_EQ(parts, (std::vector<std::string>{
                         "0 | 0 Work \xE2\x98\x85/blue | 0 / | 0 Made live/purple | 1",
                         "0 | 0 Third/cyan | 1 Group of a closed window/yellow | 1",
                         "0 Work \xE2\x98\x85/blue | 0 | 1",
                         "0 Closed group/orange | 1 Second window's group/purple",
                         "0 Saved group/pink | 0 Reading/green/collapsed | 0 Third/cyan",
                     }));
}

// A closed or saved group's tab, as Firefox keeps it (a closed tab whose state names the group).
std::string groupTab(const std::string& url, const std::string& id) {
    return R"({"state":)" + tab(url, "", R"(,"groupId":")" + id + "\"") + R"(,"closedInTabGroupId":")" + id + "\"}";
}

TEST_F(FirefoxSession, ReadsClosedWindowsTabsAndGroupsOnlyWhenAsked) {
    const std::string closedGroups =
        R"(,"closedGroups":[{"id":"cg","name":"Closed","color":"orange","collapsed":true,"tabs":[)" +
        groupTab("https://cg1.org/", "cg") + "," + groupTab("https://cg2.org/", "cg") +
        R"(]},{"id":"none","name":"Nothing kept","tabs":[{"state":{"entries":[]}}]},{"id":"js","tabs":[)" +
        groupTab("javascript:void(0)", "js") + "]}]";
    const std::string json = session(
        R"({"selected":1,"tabs":[)" + tab("https://open.org/") + R"(],"_closedTabs":[{"state":)" +
            tab("https://closed-tab.org/", "gone", R"(,"pinned":true)") + R"(,"title":"gone","closedAt":1},)"
            R"({"title":"no state"}])" + closedGroups + "}," +
            R"({"tabs":[)" + tab("https://open2.org/") + R"(],"_closedTabs":[{"state":)" + tab("https://closed2.org/") + "}]}",
        R"(,"_closedWindows":[{"selected":2,"tabs":[)" + tab("https://cw1.org/") + "," + tab("https://cw2.org/") +
            R"(],"_closedTabs":[{"state":)" + tab("https://closed-in-closed.org/") + "}]," +
            R"("closedGroups":[{"id":"cwg","name":"In a closed window","color":"gray","tabs":[)" +
            groupTab("https://cwg.org/", "cwg") + "]}]}," +
            R"({"closedGroups":[{"id":"only","tabs":[)" + groupTab("https://only.org/", "only") + "]}]}]," +
            R"("savedGroups":[{"id":"sg","name":"Saved","color":"pink","saved":true,"tabs":[)" +
            groupTab("https://sg1.org/", "sg") + "]},{},{\"id\":\"sg2\",\"color\":\"green\",\"tabs\":[" +
            groupTab("https://sg2.org/", "sg2") + "," + groupTab("https://sg3.org/", "sg2") + "]}]," +
            R"("session":{"lastUpdate":1797499800123,"startTime":1})");
    const Imported without = importJson(json);
    ASSERT_TRUE(without.status) << without.status.reason();
    EXPECT_EQ(without.sessions, std::vector<std::string>{
                                    "recovery 2026-12-17 09:30 = 1 tab: https://open.org/ * | 1 tab: https://open2.org/"});
    EXPECT_EQ(without.linksLeftOut, 0u);

    const Imported with = importJson(json, true);
    ASSERT_TRUE(with.status) << with.status.reason();
    EXPECT_EQ(with.sessions,
              (std::vector<std::string>{
                  "recovery 2026-12-17 09:30 = 1 tab: https://open.org/ * | 1 tab: https://open2.org/",
                  "recovery 2026-12-17 09:30 (closed windows) = 2 tabs: https://cw1.org/, https://cw2.org/ *",
                  "recovery 2026-12-17 09:30 (closed tabs) = 1 tab: https://closed-tab.org/ 'gone' ^ | "
                  "1 tab: https://closed2.org/ | 1 tab: https://closed-in-closed.org/",
                  "recovery 2026-12-17 09:30 (closed groups) = Closed: https://cg1.org/, https://cg2.org/ | "
                  "In a closed window: https://cwg.org/ | tab group: https://only.org/",
                  "recovery 2026-12-17 09:30 (saved groups) = Saved: https://sg1.org/ | green group: https://sg2.org/, "
                  "https://sg3.org/",
              }));
    EXPECT_EQ(with.parts, (std::vector<std::string>{"0 | 1", "0", "0 | 1 | 2", "0 Closed/orange/collapsed | 1 In a closed "
                                                    "window/grey | 2 /", "0 Saved/pink | 0 /green"}));
    EXPECT_EQ(with.linksLeftOut, 1u);

    // Nothing closed: the sessions are there, empty, so that every file gives the same five.
    const Imported nothingClosed = importJson(session(R"({"tabs":[)" + tab("https://a.org/") + "]}"), true);
    ASSERT_TRUE(nothingClosed.status) << nothingClosed.status.reason();
    EXPECT_EQ(nothingClosed.sessions,
              (std::vector<std::string>{"recovery = 1 tab: https://a.org/", "recovery (closed windows) =",
                                        "recovery (closed tabs) =", "recovery (closed groups) =",
                                        "recovery (saved groups) ="}));
    // Only a saved group: the open session is there, empty.
    const Imported onlySaved = importJson(
        session("", R"(,"savedGroups":[{"id":"s","tabs":[)" + groupTab("https://a.org/", "s") + "]}]"), true);
    ASSERT_TRUE(onlySaved.status) << onlySaved.status.reason();
    EXPECT_EQ(onlySaved.sessions,
              (std::vector<std::string>{"recovery =", "recovery (closed windows) =", "recovery (closed tabs) =",
                                        "recovery (closed groups) =", "recovery (saved groups) = tab group: https://a.org/"}));
}

TEST_F(FirefoxSession, NamesTheSessionAfterItsInputAndLastUpdate) {
    struct Case {
        const char* session;
        const char* name;
    };
    const Case cases[] = {
        {R"({"lastUpdate":0})", "recovery"},  // no save time, as the firefox style writes
        {R"({"lastUpdate":60000})", "recovery 1970-01-01 00:01"},
        {R"({"lastUpdate":1797499859999.9})", "recovery 2026-12-17 09:30"},
        {R"({"lastUpdate":"1797499800000"})", "recovery"},
        {R"({"lastUpdate":-1})", "recovery"},
        {R"({"lastUpdate":1e300})", "recovery"},
        {R"({"lastUpdate":253402300799999})", "recovery 9999-12-31 23:59"},
        {R"({})", "recovery"},
        {R"([])", "recovery"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.session);
        const Imported imported =
            importJson(session(R"({"tabs":[)" + tab("https://a.org/") + "]}", R"(,"session":)" + std::string(c.session)));
        ASSERT_TRUE(imported.status) << imported.status.reason();
        ASSERT_EQ(imported.sessions.size(), 1u);
        EXPECT_EQ(imported.sessions[0], std::string(c.name) + " = 1 tab: https://a.org/");
    }
}

TEST_F(FirefoxSession, LeavesOutAndCountsPagesNoTabCanOpen) {
    const Imported imported = importJson(session(R"({"tabs":[)" + tab("javascript:alert(1)") + "," +
                                                 tab("https://a.org/") + "," + tab("PLACE:sort=8") + "]}"));
    ASSERT_TRUE(imported.status) << imported.status.reason();
    EXPECT_EQ(imported.sessions, std::vector<std::string>{"recovery = 1 tab: https://a.org/"});
    EXPECT_EQ(imported.linksLeftOut, 2u);
}

TEST_F(FirefoxSession, RefusesWhatIsNoSessionStoreAndDeliversNothing) {
    const std::string good = tab("https://a.org/");
    std::string deep = R"({"windows":[)";
    for (int i = 0; i < 100000; ++i) deep += '[';
    struct Case {
        const char* what;
        std::string json;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", "", "not JSON: the text is empty"},
        {"not JSON", "windows", "not valid JSON: a comma, colon, bracket or brace is missing or out of place"},
        {"an array", "[]", "not a Firefox session: the JSON is not an object"},
        {"a bare value", R"( "windows" )", "not JSON: the top level is not an array or an object"},
        {"no windows", R"({"version":["sessionrestore",1],"session":{}})", "not a Firefox session: it has no \"windows\" list"},
        {"windows not a list", R"({"windows":{}})", "not a Firefox session: \"windows\" is not a list"},
        {"a window not an object", R"({"windows":[{"tabs":[)" + good + "]},3]}",
         "not a Firefox session: \"windows\" window 2 is not an object"},
        {"tabs not a list", R"({"windows":[{"tabs":[)" + good + R"(]},{"tabs":"x"}]})",
         "not a Firefox session: \"windows\" window 2 \"tabs\" is not a list"},
        {"a tab not an object", R"({"windows":[{"tabs":[)" + good + ",null]}]}",
         "not a Firefox session: \"windows\" window 1 \"tabs\" 2 is not an object"},
        {"entries not a list", R"({"windows":[{"tabs":[)" + good + R"(,{"entries":{}}]}]})",
         "not a Firefox session: \"windows\" window 1 \"tabs\" 2 \"entries\" is not a list"},
        {"a closed tab's state not an object", R"({"windows":[{"tabs":[)" + good + R"(],"_closedTabs":[{"state":1}]}]})",
         "not a Firefox session: \"windows\" window 1 \"_closedTabs\" 1 \"state\" is not an object"},
        {"closed windows not a list", R"({"windows":[{"tabs":[)" + good + R"(]}],"_closedWindows":7})",
         "not a Firefox session: \"_closedWindows\" is not a list"},
        {"closed groups not a list", R"({"windows":[{"tabs":[)" + good + R"(]}],"_closedWindows":[{"closedGroups":{}}]})",
         "not a Firefox session: \"_closedWindows\" window 1 \"closedGroups\" is not a list"},
        {"a closed group not an object", R"({"windows":[{"tabs":[)" + good + R"(],"closedGroups":[{},[]]}]})",
         "not a Firefox session: \"windows\" window 1 \"closedGroups\" 2 is not an object"},
        {"a closed group's tabs not a list", R"({"windows":[{"tabs":[)" + good + R"(],"closedGroups":[{"tabs":1}]}]})",
         "not a Firefox session: \"windows\" window 1 \"closedGroups\" 1 \"tabs\" is not a list"},
        {"saved groups not a list", R"({"windows":[{"tabs":[)" + good + R"(]}],"savedGroups":"x"})",
         "not a Firefox session: \"savedGroups\" is not a list"},
        {"a saved group's tab state not an object",
         R"({"windows":[{"tabs":[)" + good + R"(]}],"savedGroups":[{"tabs":[]},{"tabs":[{"state":{}},{"state":[]}]}]})",
         "not a Firefox session: \"savedGroups\" 2 \"tabs\" 2 \"state\" is not an object"},
        {"text after the end", R"({"windows":[{"tabs":[)" + good + "]}]} {}",
         "not valid JSON: there is text after the end of the document"},
        {"unclosed", R"({"windows":[{"tabs":[)" + good + "]}", "not valid JSON: a comma, colon, bracket or brace is missing or out of place"},
        {"invalid UTF-8", R"({"windows":[{"tabs":[)" + tab("https://a.org/", "\xC3") + "]}]}", "not valid UTF-8"},
        {"deep nesting in place of a window", deep, "not valid JSON: the brackets and braces do not pair up"},
        {"no windows at all", R"({"windows":[]})", "no links found"},
        {"no tab with a page", R"({"windows":[{"tabs":[{"entries":[]}]}]})", "no links found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool readingClosed : {false, true}) {
            const Imported imported = importJson(c.json, readingClosed);
            ASSERT_FALSE(imported.status);
            EXPECT_EQ(imported.status.reason(), c.reason);
            EXPECT_EQ(imported.status.kind(), ErrorKind::Refused);
            EXPECT_TRUE(imported.sessions.empty());
        }
    }
}

// Sizes and depths an attacker picks cost one pass each, with no recursion.
TEST_F(FirefoxSession, HostileSizesAndDepthsCostOnePass) {
    std::string emptyWindows = R"({"windows":[)";
    for (int i = 0; i < 1000000; ++i) emptyWindows += i ? ",{}" : "{}";
    emptyWindows += "]}";
    const Imported empty = importJson(emptyWindows);
    ASSERT_FALSE(empty.status);
    EXPECT_EQ(empty.status.reason(), "no links found");

    // Groups that hold no tab cost nothing; groups that do cost their tabs, each one part.
    std::string emptyGroups, fullGroups;
    for (int i = 0; i < 1000000; ++i) emptyGroups += i ? R"(,{"id":"g","tabs":[]})" : R"({"id":"g","tabs":[]})";
    for (int i = 0; i < 20000; ++i)
        fullGroups += (i ? "," : "") + (R"({"id":"g","name":"n","tabs":[{"state":)" + tab("https://a.org/") + "}]}");
    const Imported groups = importJson(session(R"({"tabs":[)" + tab("https://a.org/") + R"(],"closedGroups":[)" +
                                                   emptyGroups + "]}",
                                               R"(,"savedGroups":[)" + fullGroups + "]"),
                                       true);
    ASSERT_TRUE(groups.status) << groups.status.reason();
    ASSERT_EQ(groups.sessions.size(), 5u);
    EXPECT_EQ(groups.sessions[3], "recovery (closed groups) =");
    EXPECT_EQ(std::count(groups.parts[4].begin(), groups.parts[4].end(), '|'), 19999);

    std::string deep(1000000, '[');
    deep += std::string(1000000, ']');
    const Imported skipped =
        importJson(session(R"({"tabs":[)" + tab("https://a.org/", "", R"(,"formdata":)" + deep) + "]}"));
    ASSERT_TRUE(skipped.status) << skipped.status.reason();
    EXPECT_EQ(skipped.sessions, std::vector<std::string>{"recovery = 1 tab: https://a.org/"});

    std::string manyTabs;
    for (int i = 0; i < 200000; ++i) manyTabs += (i ? "," : "") + tab("https://a.org/" + std::to_string(i));
    const Imported many = importJson(session(R"({"tabs":[)" + manyTabs + "]}"));
    ASSERT_TRUE(many.status) << many.status.reason();
    EXPECT_EQ(many.sessions.at(0).substr(0, 45), "recovery = 200000 tabs: https://a.org/0, http");
}

TEST_F(FirefoxSession, TheDispatcherTellsItByMagicWhateverTheName) {
    ScratchFolder folder("firefox-dispatch");
    const std::string file = pellora::testing::mozLz4File(session(R"({"tabs":[)" + tab("https://a.org/") + "]}"));
    struct Case {
        const char* file;
        Naming naming;
        const char* name;
    };
    const Case cases[] = {
        {"sessionstore.jsonlz4", Naming::Named, "sessionstore"},
        {"recovery.baklz4", Naming::Named, "recovery"},
        {"upgrade.jsonlz4-20261201093000", Naming::Named, "upgrade"},
        {"previous.txt", Naming::Named, "previous"},
        {"session", Naming::Named, "session"},
        {"spooled", Naming::Unnamed, "standard input"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Collector collector;
        const Status status = importFile(folder.write(c.file, file), collector.sink, {c.naming}).status;
        ASSERT_TRUE(status) << status.reason();
        ASSERT_EQ(collector.sessions().size(), 1u);
        EXPECT_EQ(describe(collector.sessions()[0]), std::string(c.name) + " = 1 tab: https://a.org/");
    }
    // The container's refusals reach the user as they are.
    Collector collector;
    const Status damaged = importFile(folder.write("recovery.jsonlz4", file.substr(0, file.size() - 2)), collector.sink).status;
    ASSERT_FALSE(damaged);
    EXPECT_EQ(damaged.reason(), "the mozLz4 block is truncated or corrupt");
    EXPECT_TRUE(collector.sessions().empty());
}

// What the firefox style wrote has no save time: it reads back named after its file alone.
TEST_F(FirefoxSession, ItsOwnExportReadsBackNamedAfterTheFile) {
    ScratchFolder folder("firefox-own");
    const json::Value records = json::parse(
        R"([{"name":"S","notes":"","windows":"[{\"tabs\":[{\"title\":\"A\",\"url\":\"https://a.org/\"}]}]"}])").value();
    const std::string file = exporting::renderExportText(exporting::ExportStyle::Firefox, *records.asArray());
    Collector collector;
    const Status status = importFile(folder.write("sessionstore.jsonlz4", file), collector.sink).status;
    ASSERT_TRUE(status) << status.reason();
    ASSERT_EQ(collector.sessions().size(), 1u);
    // The session's window went in as a tab group named after it.
    EXPECT_EQ(describe(collector.sessions()[0]), "sessionstore = Window 1: https://a.org/ 'A' *");
}

// liblz4's own command-line tool wrote the block: its legacy frame is a magic, the block's
// length and one raw block for an input under 8 MiB, which a mozLz4 header then wraps.
TEST_F(FirefoxSession, ReadsABlockThatTheLz4ToolWrote) {
    ScratchFolder folder("firefox-lz4-tool");
    std::string windows;
    for (int w = 0; w < 3; ++w) {
        std::string tabs;
        for (int t = 0; t < 400; ++t)
            tabs += (t ? "," : "") + tab("https://example.org/" + std::to_string(w) + "/" + std::to_string(t),
                                         "Tab \u00e9 " + std::to_string(t), R"(,"lastAccessed":1797499800000)");
        windows += (w ? "," : "") + (R"({"selected":400,"tabs":[)" + tabs + "]}");
    }
    const std::string json = session(windows);
    const auto source = folder.write("session.json", json);
    const auto frame = folder.path() / "session.lz4";
    const std::string command = pellora::testing::shellQuoted(PELLORA_LZ4) + " -q -f -l " +
                                pellora::testing::shellQuoted(source) + " " + pellora::testing::shellQuoted(frame);
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string legacy = testing::readFileBytes(frame);
    ASSERT_GT(legacy.size(), 8u);
    ASSERT_EQ(legacy.substr(0, 4), std::string("\x02\x21\x4C\x18", 4));
    const std::string file =
        pellora::testing::mozLz4Header(static_cast<std::uint32_t>(json.size())) + legacy.substr(8);

    Collector collector;
    const Status status = importFile(folder.write("recovery.jsonlz4", file), collector.sink).status;
    ASSERT_TRUE(status) << status.reason();
    ASSERT_EQ(collector.sessions().size(), 1u);
    const std::vector<std::vector<std::string>> addresses = testing::addressesOf(collector.sessions()[0]);
    ASSERT_EQ(addresses.size(), 3u);
    EXPECT_EQ(addresses[2].size(), 400u);
    EXPECT_EQ(addresses[2][399], "https://example.org/2/399");
    const std::string described = describe(collector.sessions()[0]);
    EXPECT_TRUE(described.starts_with("recovery = 400 tabs: https://example.org/0/0 'Tab \xC3\xA9 0', ")) << described;
    EXPECT_TRUE(described.ends_with("https://example.org/2/399 'Tab \xC3\xA9 399' *")) << described;
}

}  // namespace
}  // namespace pellora::import
