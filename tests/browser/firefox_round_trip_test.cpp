// SPDX-License-Identifier: MIT
// Firefox's own session files against the converter, with Debian's Firefox ESR headless on
// throw-away profiles (skipped where /usr/bin/firefox-esr is not installed):
//  - Firefox restores a session file the test writes by hand (liblz4 here, not our writer),
//    with tab groups, loads every tab's local page, and writes its recovery file with the
//    pages' own titles, the tabs' back and forward history and the groups; the converter
//    reads that file and finds the same windows, tabs (each at its current page), titles,
//    pinned tab and groups (name, colour, collapsed). The converter then writes that file in
//    the firefox style, a second Firefox restores it, and its recovery file holds the same
//    windows, tabs and groups again.
//  - The converter writes three sessions in the firefox style as a fresh profile's session
//    file: each a Firefox window whose groups are the session's windows. Firefox restores
//    it, loads the pinned tab's page, and writes its recovery file; the converter reads that
//    back and finds the windows, groups, tabs, titles and pinned tab it wrote.
// The recovery file is decoded here as well, so that a failure says whether Firefox or the
// converter lost a tab.
//
// Firefox never reaches the network: see headless_firefox.h (a network namespace without
// network where `unshare -n` is allowed, the preferences of tests/support/firefox-offline-prefs.js
// everywhere). The session preferences each test adds:
//  - browser.startup.page 3: restore the profile's previous session at start-up;
//  - browser.sessionstore.interval 500: write the recovery file every half second;
//  - browser.sessionstore.restore_on_demand: false loads every tab (their titles then come
//    from the pages); true leaves the tabs that are not shown unloaded, with the titles of
//    the file restored, and restore_pinned_tabs_on_demand false still loads pinned tabs.
// Each wait is bounded (start-up is slow on a busy machine: a minute for the file to show
// the tabs), and Firefox's whole process group is killed when a test ends, failed or not.
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "browser/headless_firefox.h"
#include "platform/json_reader.h"
#include "platform/json_value.h"
#include "platform/json_writer.h"
#include "support/file_bytes.h"
#include "support/json_fixtures.h"
#include "support/mozlz4_file.h"
#include "support/scratch_folder.h"
#include "support/session_fixtures.h"
#include "support/shell_quoted.h"

namespace pellora::testing {
namespace {

namespace fs = std::filesystem;
using json::makeObject;
using json::Value;
using namespace std::chrono_literals;

struct SeenTab {
    std::string url;
    std::string title;
    bool pinned = false;
    std::string group;  // "name/colour" (the record's colour names), "/collapsed" after; empty: none
    friend bool operator==(const SeenTab&, const SeenTab&) = default;
};
void PrintTo(const SeenTab& tab, std::ostream* out) {
    *out << "{" << tab.url << " \"" << tab.title << "\"" << (tab.pinned ? " pinned" : "")
         << (tab.group.empty() ? "" : " in " + tab.group) << "}";
}
using SeenWindows = std::vector<std::vector<SeenTab>>;

// Where a tab of the hand-made session stands in its history: a tab's current page is the
// one at its "index", which need not be its last or its first.
enum class History { None, HasBack, HasForward };

// A tab group of the hand-made session, as Firefox writes it.
struct GroupFixture {
    const char* id;
    const char* name;
    const char* color;  // Firefox's name
    bool collapsed;
    const char* seen;   // as SeenTab::group shows it
};

const GroupFixture kGroups[] = {
    {"1700000000000-11", "Work \xE2\x98\x85 & \"co\"", "gray", true, "Work \xE2\x98\x85 & \"co\"/grey/collapsed"},
    {"reading", "", "red", false, "/red"},
};

// A local page of the session: its window, file (and the address's fragment), <title> and
// its group in the hand-made session (an index into kGroups).
struct PageFixture {
    std::size_t window;
    std::string file;
    std::string fragment;
    std::string title;
    bool pinned;
    History history;
    std::optional<std::size_t> group;
};

const std::vector<PageFixture>& pages() {
    static const std::vector<PageFixture> fixtures{
        {0, "pinned.html", "", "Pinned \xE2\x98\x85 first", true, History::None, std::nullopt},
        {0, "cafe.html", "", "Caf\xC3\xA9 \xE6\x9D\xB1\xE4\xBA\xAC & <b> \"quoted\" back\\slash", false,
         History::HasBack, 0},
        {1, "hello.html", "", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xF0\x9F\x98\x80 emoji", false,
         History::None, 1},
        {1, "plain.html", "#part", "Plain", false, History::HasForward, std::nullopt},
    };
    return fixtures;
}

const Value* member(const Value& object, std::string_view key) { return object.find(key); }
const json::Array* arrayAt(const Value& object, std::string_view key) {
    const Value* m = member(object, key);
    return m ? m->asArray() : nullptr;
}
std::string textAt(const Value& object, std::string_view key) {
    const Value* m = member(object, key);
    return m && m->asString() ? *m->asString() : std::string();
}
bool flagAt(const Value& object, std::string_view key) {
    const Value* m = member(object, key);
    return m && m->asBool() && *m->asBool();
}

// A group as SeenTab::group shows it, its colour by the record's name ("gray" is "grey").
std::string seenGroup(const Value& group) {
    const std::string color = textAt(group, "color") == "gray" ? "grey" : textAt(group, "color");
    return textAt(group, "name") + "/" + color + (flagAt(group, "collapsed") ? "/collapsed" : "");
}

// The windows of Firefox's session JSON: each tab's current entry ("index" counts from 1)
// and its group, looked up in its window's "groups".
std::optional<SeenWindows> firefoxWindows(std::string_view sessionJson) {
    Result<Value> session = json::parse(sessionJson);
    if (!session) return std::nullopt;
    const json::Array* windows = arrayAt(session.value(), "windows");
    if (!windows) return std::nullopt;
    SeenWindows seen;
    for (const Value& window : *windows) {
        const json::Array* tabs = arrayAt(window, "tabs");
        if (!tabs) return std::nullopt;
        std::map<std::string, std::string> groups;
        if (const json::Array* listed = arrayAt(window, "groups"))
            for (const Value& group : *listed) groups[textAt(group, "id")] = seenGroup(group);
        std::vector<SeenTab>& seenTabs = seen.emplace_back();
        for (const Value& tab : *tabs) {
            const json::Array* entries = arrayAt(tab, "entries");
            if (!entries || entries->empty()) return std::nullopt;
            std::size_t index = entries->size();
            if (const Value* i = member(tab, "index"); i && i->asNumber()) index = std::stoul(i->asNumber()->text);
            if (index < 1 || index > entries->size()) return std::nullopt;
            const Value& entry = (*entries)[index - 1];
            const std::string groupId = textAt(tab, "groupId");
            if (!groupId.empty() && !groups.contains(groupId)) return std::nullopt;
            seenTabs.push_back({textAt(entry, "url"), textAt(entry, "title"), flagAt(tab, "pinned"),
                                groupId.empty() ? std::string() : groups[groupId]});
        }
    }
    return seen;
}

// Each tab's number of history entries and its "index", window after window.
std::vector<std::pair<std::size_t, std::string>> tabHistories(std::string_view sessionJson) {
    std::vector<std::pair<std::size_t, std::string>> histories;
    Result<Value> session = json::parse(sessionJson);
    const json::Array* windows = session ? arrayAt(session.value(), "windows") : nullptr;
    for (const Value& window : windows ? *windows : json::Array{}) {
        const json::Array* tabs = arrayAt(window, "tabs");
        for (const Value& tab : tabs ? *tabs : json::Array{}) {
            const json::Array* entries = arrayAt(tab, "entries");
            const Value* index = member(tab, "index");
            histories.emplace_back(entries ? entries->size() : 0,
                                   index && index->asNumber() ? index->asNumber()->text : "none");
        }
    }
    return histories;
}

// The windows of the converter's readable JSON, every session's in order: the consecutive
// parts of one browser window ("browserWindow") joined again, a group part's tabs in its
// "tabGroup".
std::optional<SeenWindows> exportedWindows(std::string_view readableJson) {
    Result<Value> records = json::parse(readableJson);
    if (!records || !records.value().asArray()) return std::nullopt;
    SeenWindows seen;
    for (const Value& record : *records.value().asArray()) {
        const json::Array* windows = arrayAt(record, "windows");
        if (!windows) return std::nullopt;
        std::optional<std::string> lastBrowserWindow;
        for (const Value& window : *windows) {
            const json::Array* tabs = arrayAt(window, "tabs");
            if (!tabs) return std::nullopt;
            const Value* number = member(window, "browserWindow");
            const std::optional<std::string> browserWindow =
                number && number->asNumber() ? std::optional(number->asNumber()->text) : std::nullopt;
            if (!browserWindow || browserWindow != lastBrowserWindow) seen.emplace_back();
            lastBrowserWindow = browserWindow;
            const Value* group = member(window, "tabGroup");
            for (const Value& tab : *tabs)
                seen.back().push_back({textAt(tab, "url"), textAt(tab, "title"), flagAt(tab, "isPinned"),
                                       group ? seenGroup(*group) : std::string()});
        }
    }
    return seen;
}

struct ConvertOutcome {
    int status;
    std::string err;
};

class FirefoxSessionFiles : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(PELLORA_FIREFOX))
            GTEST_SKIP() << PELLORA_FIREFOX << " is not installed: these tests run Debian's firefox-esr";
    }

    // Writes the pages; the windows of tabs they make, with the pages' titles and groups.
    SeenWindows writePages() {
        SeenWindows windows;
        for (const PageFixture& page : pages()) {
            const fs::path file = scratch_.write(page.file, "<!DOCTYPE html><meta charset=\"utf-8\"><title>" +
                                                                 escapedForHtml(page.title) + "</title><p>" +
                                                                 escapedForHtml(page.title) + "</p>");
            if (windows.size() <= page.window) windows.resize(page.window + 1);
            windows[page.window].push_back({"file://" + file.string() + page.fragment, page.title, page.pinned,
                                            page.group ? kGroups[*page.group].seen : ""});
        }
        scratch_.write("back.html", "<!DOCTYPE html><title>Back</title>");
        scratch_.write("forward.html", "<!DOCTYPE html><title>Forward</title>");
        return windows;
    }

    ConvertOutcome convert(const std::vector<std::string>& args) {
        const fs::path err = scratch_ / "convert.err";
        std::string command = shellQuoted(PELLORA_CONVERT);
        for (const std::string& a : args) command += " " + shellQuoted(a);
        command += " </dev/null >/dev/null 2>" + shellQuoted(err.string());
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFileBytes(err)};
    }

    // Starts Firefox and waits until its recovery file holds `expected`; that file's bytes
    // (empty, with a failure recorded, when it never did). Firefox is killed before returning.
    std::string recoveryHolding(HeadlessFirefox& firefox, const SeenWindows& expected) {
        if (!firefox.start()) {
            ADD_FAILURE() << "cannot start " << PELLORA_FIREFOX;
            return {};
        }
        RecordProperty("firefox_network", firefox.isolatedByNamespace() ? "no network (namespace)" : "preferences only");
        std::string bytes, lastJson;
        std::optional<SeenWindows> lastSeen;
        const bool held = pollUntil(60s, [&] {
            if (!firefox.running()) return true;
            bytes = readFileBytes(firefox.recoveryFile());
            const std::optional<std::string> json = mozLz4Json(bytes);
            if (!json) return false;
            lastJson = *json;
            lastSeen = firefoxWindows(*json);
            return lastSeen == expected;
        });
        const bool stillRunning = firefox.running();
        firefox.stop();
        if (held && stillRunning) return bytes;
        ADD_FAILURE() << (stillRunning ? "Firefox's recovery file never held the session"
                                       : "Firefox ended before its recovery file held the session")
                      << "\nexpected: " << ::testing::PrintToString(expected)
                      << "\nlast seen: " << (lastSeen ? ::testing::PrintToString(*lastSeen) : "nothing readable")
                      << "\nlast recovery JSON: " << lastJson.substr(0, 4000)
                      << "\nFirefox's output:\n" << firefox.log();
        return {};
    }

    // The converter's reading of `file`, through the readable JSON style.
    std::optional<SeenWindows> convertedWindows(const fs::path& file) {
        const fs::path out = scratch_ / "read-back.txt";
        const ConvertOutcome outcome = convert({"--style", "json", file.string(), "-o", out.string()});
        if (outcome.status != 0) {
            ADD_FAILURE() << "pellora-convert could not read " << file << " (status " << outcome.status
                          << "): " << outcome.err;
            return std::nullopt;
        }
        std::optional<SeenWindows> windows = exportedWindows(readFileBytes(out));
        if (!windows) ADD_FAILURE() << "the readable JSON does not parse:\n" << readFileBytes(out);
        return windows;
    }

    ScratchFolder scratch_{"firefox"};
};

// Firefox's session JSON for the pages' windows, each tab's current entry titled `title`
// in place of its page's title, and a page of history before or after it where the page has one.
std::string handMadeSessionJson(const SeenWindows& windows, const std::string& title) {
    // Firefox loads a restored page on behalf of the entry's triggering principal: the
    // system principal here, as for an address typed in; without one it refuses file://.
    const auto entry = [](const std::string& url, const std::string& entryTitle) {
        return makeObject({{"url", url}, {"title", entryTitle}, {"triggeringPrincipal_base64", "{\"3\":{}}"}});
    };
    json::Array windowValues;
    std::size_t page = 0;
    for (const std::vector<SeenTab>& tabs : windows) {
        json::Array tabValues;
        for (const SeenTab& tab : tabs) {
            const fs::path folder = fs::path(tab.url.substr(std::string_view("file://").size())).parent_path();
            json::Array entries{entry(tab.url, title)};
            int index = 1;
            if (pages()[page].history == History::HasBack) {
                entries.insert(entries.begin(), entry("file://" + (folder / "back.html").string(), "Back"));
                index = 2;
            } else if (pages()[page].history == History::HasForward) {
                entries.push_back(entry("file://" + (folder / "forward.html").string(), "Forward"));
            }
            Value tabValue = makeObject({{"entries", Value(std::move(entries))}, {"index", index}, {"pinned", tab.pinned}});
            if (pages()[page].group) tabValue.asObject()->push_back({"groupId", kGroups[*pages()[page].group].id});
            ++page;
            tabValues.push_back(std::move(tabValue));
        }
        json::Array groups;
        for (const PageFixture& fixture : pages()) {
            if (fixture.window != windowValues.size() || !fixture.group) continue;
            const GroupFixture& group = kGroups[*fixture.group];
            groups.push_back(makeObject(
                {{"id", group.id}, {"name", group.name}, {"color", group.color}, {"collapsed", group.collapsed}}));
        }
        windowValues.push_back(
            makeObject({{"tabs", Value(std::move(tabValues))}, {"selected", 1}, {"groups", Value(std::move(groups))}}));
    }
    return json::writeCompact(makeObject({{"windows", Value(std::move(windowValues))},
                                          {"selectedWindow", 1},
                                          {"_closedWindows", Value(json::Array{})}}));
}

// A session of native records: its name and its windows, each a title and tabs.
struct SessionFixture {
    std::string name;
    std::vector<std::pair<std::string, std::vector<SeenTab>>> windows;
};

std::string nativeRecords(const std::vector<SessionFixture>& sessions) {
    json::Array records;
    for (const SessionFixture& session : sessions) {
        json::Array windowValues;
        for (const auto& [title, tabs] : session.windows) {
            json::Array tabValues;
            for (const SeenTab& tab : tabs)
                tabValues.push_back(makeObject({{"title", tab.title},
                                                {"url", tab.url},
                                                {"isPrivate", false},
                                                {"isPinned", tab.pinned},
                                                {"isActive", false}}));
            windowValues.push_back(makeObject({{"uuid", "U"}, {"title", title}, {"tabs", Value(std::move(tabValues))}}));
        }
        records.push_back(makeObject(
            {{"name", session.name}, {"notes", ""}, {"windows", json::writeCompact(Value(std::move(windowValues)))}}));
    }
    return json::writeCompact(Value(std::move(records)));
}

// Session preferences of a restore that leaves unshown tabs unloaded, with the titles of the
// file, and loads pinned tabs at once.
const char* const kOnDemand = "user_pref(\"browser.startup.page\", 3);\n"
                              "user_pref(\"browser.sessionstore.interval\", 500);\n"
                              "user_pref(\"browser.sessionstore.restore_on_demand\", true);\n"
                              "user_pref(\"browser.sessionstore.restore_pinned_tabs_on_demand\", false);\n";

TEST_F(FirefoxSessionFiles, TheConverterReadsTheRecoveryFileFirefoxWroteAndWritesItBack) {
    const SeenWindows expected = writePages();
    HeadlessFirefox firefox(PELLORA_FIREFOX, scratch_ / "run",
                            "user_pref(\"browser.startup.page\", 3);\n"
                            "user_pref(\"browser.sessionstore.interval\", 500);\n"
                            "user_pref(\"browser.sessionstore.restore_on_demand\", false);\n");
    // Every tab starts with a title that is not its page's: Firefox must load the pages.
    scratch_.write("run/profile/sessionstore.jsonlz4", mozLz4File(handMadeSessionJson(expected, "not loaded yet")));

    const std::string recovery = recoveryHolding(firefox, expected);
    ASSERT_FALSE(recovery.empty());
    // The file the converter reads has tabs whose current page is neither their first nor their last.
    const std::vector<std::pair<std::size_t, std::string>> histories{{1, "1"}, {2, "2"}, {1, "1"}, {2, "1"}};
    ASSERT_EQ(tabHistories(*mozLz4Json(recovery)), histories);
    const fs::path recoveryFile = scratch_.write("recovery.jsonlz4", recovery);
    const std::optional<SeenWindows> readBack = convertedWindows(recoveryFile);
    ASSERT_TRUE(readBack);
    EXPECT_EQ(*readBack, expected);

    // Firefox's own file, written again in the firefox style, restores to the same windows and groups.
    HeadlessFirefox again(PELLORA_FIREFOX, scratch_ / "again", kOnDemand);
    const ConvertOutcome outcome =
        convert({"--style", "firefox", recoveryFile.string(), "-o", (again.profile() / "sessionstore.jsonlz4").string()});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_FALSE(recoveryHolding(again, expected).empty());
}

TEST_F(FirefoxSessionFiles, FirefoxRestoresTheSessionsTheConverterWrote) {
    const SeenWindows pageWindows = writePages();
    const SeenTab& pinnedPage = pageWindows[0][0];
    const SeenTab& cafe = pageWindows[0][1];
    const SeenTab& hello = pageWindows[1][0];
    const SeenTab& plain = pageWindows[1][1];
    const auto plainTab = [](SeenTab tab) {
        tab.group.clear();
        return tab;
    };
    const auto in = [](SeenTab tab, const char* group) {
        tab.group = group;
        return tab;
    };
    // The pinned tab's saved title is not its page's: Firefox loads a pinned tab at once, so
    // its page's title replacing this one shows that the restored tab could be loaded. The
    // other tabs stay unloaded, with the titles written.
    SeenTab pinnedSaved = plainTab(pinnedPage);
    pinnedSaved.title = "Pinned \xE2\x98\x85 as saved";
    const std::vector<SessionFixture> sessions{
        {"Caf\xC3\xA9 session", {{"First", {plainTab(cafe), pinnedSaved}}, {"Second \xE2\x98\x85", {plainTab(hello)}}}},
        {"Other", {{"Third", {plainTab(plain)}}}},
        {"", {{"", {plainTab(cafe)}}}},
    };
    // Each session one Firefox window, pinned tabs first; its windows groups in the colours' order.
    const SeenWindows expected{
        {plainTab(pinnedPage), in(cafe, "First/blue"), in(hello, "Second \xE2\x98\x85/purple")},
        {in(plain, "Third/blue")},
        {in(cafe, "Window 1/blue")},
    };
    SeenWindows saved = expected;
    saved[0][0].title = pinnedSaved.title;

    HeadlessFirefox firefox(PELLORA_FIREFOX, scratch_ / "run", kOnDemand);
    const fs::path records = scratch_.write("sessions.json", nativeRecords(sessions));
    const fs::path written = firefox.profile() / "sessionstore.jsonlz4";
    const ConvertOutcome outcome = convert({"--style", "firefox", records.string(), "-o", written.string()});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::optional<std::string> writtenJson = mozLz4Json(readFileBytes(written));
    ASSERT_TRUE(writtenJson) << "the firefox style did not write a mozLz40 file";
    ASSERT_EQ(firefoxWindows(*writtenJson), saved) << *writtenJson;

    const std::string recovery = recoveryHolding(firefox, expected);
    ASSERT_FALSE(recovery.empty());
    const std::optional<SeenWindows> readBack = convertedWindows(scratch_.write("recovery.jsonlz4", recovery));
    ASSERT_TRUE(readBack);
    EXPECT_EQ(*readBack, expected);
}

}  // namespace
}  // namespace pellora::testing
