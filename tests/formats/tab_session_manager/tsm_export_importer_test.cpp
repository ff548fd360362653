// SPDX-License-Identifier: MIT
// Tab Session Manager's exports into session records: the tool's own files, tab order,
// groups, flags and names; what is refused, and where; how the file is told from the other
// JSON arrays; split exports dropped together.
#include "formats/tab_session_manager/tsm_export_importer.h"

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formats/input_shapes.h"
#include "support/record_description.h"
#include "import/import_dispatcher.h"

namespace pellora::import {
namespace {

using testing::Collector;
using testing::ScratchFolder;

// Unnamed sessions are named by their date in local time: the tests read it in UTC.
class TsmExport : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
};

struct Imported {
    Status status;
    std::vector<std::string> sessions;
    std::size_t linksLeftOut = 0;
};

Imported importJson(std::string_view json) {
    Collector collector;
    const ImportResult result = importNamed(importTsmExport, TextBuffer(json), "export", collector.sink);
    return {result.status, testing::describeAll(collector), result.counts.linksLeftOut};
}

std::filesystem::path dataFile(const char* name) {
    return std::filesystem::path(PELLORA_TEST_DATA_DIR) / "tab_session_manager" / name;
}

// A session of the tool's members around `windows`, with `more` members after.
std::string session(const std::string& windows, const std::string& more = "") {
    return R"({"windows":{)" + windows + R"(},"windowsNumber":1,"tabsNumber":1,"name":"S","date":1741944413000,)"
           R"("tag":[],"sessionStartTime":1741939331000)" + more + "}";
}
std::string tab(const std::string& id, const std::string& url, const std::string& more = "") {
    return "\"" + id + R"(":{"url":")" + url + "\"" + more + "}";
}

// tsm-export-2-sessions.json follows the members that the tool's save.js (loadCurrentSession)
// writes, with the browsers' tabs.Tab members (Chrome's in the first session, Firefox's in
// the second) and a tab group of chrome.tabGroups; tsm-minimal-accepted.json holds only
// what its importer (ImportSessionsComponent.js, isTSM) and its restore (open.js) read.
// Both from sienori/Tab-Session-Manager at 1c500ba1.
TEST_F(TsmExport, ReadsTheToolsOwnFiles) {
    Collector collector;
    ASSERT_TRUE(importFile(dataFile("tsm-export-2-sessions.json"), collector.sink));
    ASSERT_TRUE(importFile(dataFile("tsm-minimal-accepted.json"), collector.sink));
    EXPECT_EQ(testing::describeAll(collector),
              (std::vector<std::string>{
                  "Trip planning = [b0] 1 tab: https://mail.example.com/ 'Inbox (3) - Mail' ^ | "
                  "[b0 group 'Trains' cyan] Trains: https://www.example.org/timetables?from=Paris&to=Lyon "
                  "'Timetables \xE2\x80\x93 Rail Europe', https://www.example.org/seats/tgv 'Seat map' * | "
                  "[b0] 1 tab: https://hotel.example.net/lyon/parc 'H\xC3\xB4tel du Parc \xE2\x80\x94 Lyon' | "
                  "1 tab: https://www.rfc-editor.org/rfc/rfc4180 'RFC 4180: Common Format and MIME Type for CSV Files' *",
                  "Hypertext - Wikipedia = 1 tab: https://en.wikipedia.org/wiki/Hypertext 'Hypertext - Wikipedia' *",
                  "Converted session = 2 tabs: https://www.example.org/ 'Example Domain' *, "
                  "https://www.rfc-editor.org/rfc/rfc4180 'RFC 4180'",
              }));
}

TEST_F(TsmExport, MapsTabsGroupsFlagsAndNames) {
    const std::string groups =
        R"(,"tabGroups":[{"id":7,"title":"Read","color":"blue","collapsed":true,"windowId":1},)"
        R"({"id":7,"title":"Other window's","color":"red","windowId":2},{"id":8,"color":"mauve"}])";
    struct Case {
        const char* what;
        std::string json;
        std::vector<std::string> expected;
        std::size_t leftOut = 0;
    };
    const Case cases[] = {
        {"tabs by their index, those without one last, windows in file order",
         "[" + session(R"("5":{)" + tab("9", "https://c/", R"(,"index":2)") + "," + tab("1", "https://x/") + "," +
                       tab("2", "https://a/", R"(,"index":0)") + "," + tab("3", "https://b/", R"(,"index":1)") + "}," +
                       R"("2":{)" + tab("4", "https://d/") + "}") + "]",
         {"S = 4 tabs: https://a/, https://b/, https://c/, https://x/ | 1 tab: https://d/"}},
        {"flags: pinned, active, incognito, Firefox's private container",
         "[" + session(R"("1":{)" + tab("1", "https://a/", R"(,"pinned":true,"active":true,"title":"A","index":0)") + "," +
                       tab("2", "https://b/", R"(,"incognito":true,"index":1)") + "," +
                       tab("3", "https://c/", R"(,"cookieStoreId":"firefox-private","index":2)") + "}") + "]",
         {"S = 3 tabs: https://a/ 'A' * ^, https://b/ ~, https://c/ ~"}},
        {"groups matched by id and window; -1 is none; an unknown colour or group kept without",
         "[" + session(R"("1":{)" + tab("1", "https://a/", R"(,"index":0,"groupId":7)") + "," +
                       tab("2", "https://b/", R"(,"index":1,"groupId":7)") + "," +
                       tab("3", "https://c/", R"(,"index":2,"groupId":-1)") + "," +
                       tab("4", "https://d/", R"(,"index":3,"groupId":8)") + "," +
                       tab("5", "https://e/", R"(,"index":4,"groupId":9)") + "}," + R"("2":{)" +
                       tab("6", "https://f/", R"(,"groupId":7)") + "}", groups) + "]",
         {"S = [b0 group 'Read' blue +collapsed] Read: https://a/, https://b/ | [b0] 1 tab: https://c/ | "
          "[b0 group '' ] tab group: https://d/ | [b0 group '' ] tab group: https://e/ | "
          "[b1 group 'Other window's' red] Other window's: https://f/"}},
        {"unnamed sessions named by their date; an early version's date text as it is",
         R"([{"windows":{"1":{"1":{"url":"https://a/"}}},"tabsNumber":1,"date":1741944413000},)"
         R"({"windows":{"1":{"1":{"url":"https://b/"}}},"tabsNumber":1,"name":" ","date":"2017-05-01T10:00:00.000Z"}])",
         {"2025/03/14 09:26:53 = 1 tab: https://a/", "2017-05-01T10:00:00.000Z = 1 tab: https://b/"}},
        {"links no tab opens are counted; windows left without tabs go, a session stays",
         "[" + session(R"("1":{)" + tab("1", "javascript:void(0)") + "}," + R"("2":{)" + tab("2", "https://a/") + "," +
                       tab("3", "place:sort=8") + "}") + "," + session(R"("1":{})") + "]",
         {"S = 1 tab: https://a/", "S ="}, 2},
        {"texts with escapes, keys spelled with them, members of any other kind ignored",
         R"([{"w\u0069ndows":{"1":{"1":{"url":"https:\/\/a\/caf\u00e9","title":"\"t\"\n","index":"0","pinned":1}}},)"
         R"("tabsNumber":1,"name":"caf\u00e9","tag":"user auto","extra":[{"windows":1}]}])",
         {"caf\xC3\xA9 = 1 tab: https://a/caf\xC3\xA9 '\"t\"\n'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Imported imported = importJson(c.json);
        ASSERT_TRUE(imported.status) << imported.status.reason();
        EXPECT_EQ(imported.sessions, c.expected);
        EXPECT_EQ(imported.linksLeftOut, c.leftOut);
    }
}

TEST_F(TsmExport, RefusesFaultsByTheirPlaceBeforeDeliveringAnything) {
    const std::string good = session(R"("1":{)" + tab("1", "https://a/") + "}");
    struct Case {
        std::string json;
        const char* reason;
    };
    const Case cases[] = {
        {R"({"windows":{}})", "not a Tab Session Manager export: the JSON is not a list"},
        {"[" + good + ",3]", "not a Tab Session Manager export: session 2 is not an object"},
        {"[" + good + R"(,{"name":"S"}])", "not a Tab Session Manager export: session 2 has no \"windows\""},
        {R"([{"windows":[]}])", "not a Tab Session Manager export: session 1: \"windows\" is not an object"},
        {R"([{"windows":{"17":[]}}])", "not a Tab Session Manager export: session 1, window \"17\" is not an object"},
        {R"([{"windows":{"17":{"4":"https://a/"}}}])",
         "not a Tab Session Manager export: session 1, window \"17\", tab \"4\" is not an object"},
        {R"([{"windows":{"17":{"4":{"title":"A"}}}}])",
         "not a Tab Session Manager export: session 1, window \"17\", tab \"4\" has no \"url\""},
        {R"([{"windows":{"17":{"4":{"url":null}}}}])",
         "not a Tab Session Manager export: session 1, window \"17\", tab \"4\": \"url\" is not text"},
        {R"([{"name":3,"windows":{}}])", "not a Tab Session Manager export: session 1: \"name\" is not text"},
        {R"([{"windows":{},"tabGroups":{}}])", "not a Tab Session Manager export: session 1: \"tabGroups\" is not a list"},
        {R"([{"windows":{},"tabGroups":[{"id":1},2]}])",
         "not a Tab Session Manager export: session 1, tab group 2 is not an object"},
        {R"([{"windows":{},"tabGroups":[{"title":"T"}]}])",
         "not a Tab Session Manager export: session 1, tab group 1 has no number \"id\""},
        {"[" + good, "not valid JSON: the brackets and braces do not pair up"},
        {"[" + good + "] x", "not valid JSON: the brackets and braces do not pair up"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const Imported imported = importJson(c.json);
        ASSERT_FALSE(imported.status);
        EXPECT_EQ(imported.status.kind(), ErrorKind::Refused);
        EXPECT_EQ(imported.status.reason(), c.reason);
        EXPECT_TRUE(imported.sessions.empty());
    }
}

// Told apart from the other JSON arrays: Pellora's own records keep being read as such.
TEST_F(TsmExport, IsToldFromOtherJsonArrays) {
    struct Case {
        const char* text;
        const char* shape;
    };
    const Case cases[] = {
        {R"([{"windows":{"1":{}},"tabsNumber":0,"name":"S"}])", "Tab Session Manager export"},
        {"\xEF\xBB\xBF [ {\"name\":\"S\", \"sessionStartTime\":1, \"windows\" : {}} ]", "Tab Session Manager export"},
        {R"([{"name":"S","notes":"","windows":"[{\"tabsNumber\":1}]"}])", "JSON array of session records"},
        {R"([{"name":"S","windows":{"w1":["https://a/"]}}])", "JSON array of session records"},
        {R"([{"name":"S","tabsNumber":1,"windows":"{}"}])", "JSON array of session records"},
        {R"([{"name":"S","x":{"windows":{},"tabsNumber":1}}])", "JSON array of session records"},
        {R"([1,{"windows":{},"tabsNumber":1}])", "JSON array of session records"},
        {R"({"windows":{},"tabsNumber":1})", "sessions document"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const InputShape* shape = shapeByText(c.text, kInputShapes);
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->name, c.shape);
    }
}

// An export over 32 MB is written as several arrays of whole sessions, each named from its
// own sessions ("12 Sessions - DATE.json", "11 Sessions - DATE_1.json"; export.js):
// dropped together, each file gives its sessions in its turn.
TEST_F(TsmExport, SplitFilesDroppedTogetherGiveEverySessionInOrder) {
    ScratchFolder folder("tsm-split");
    const auto named = [](const char* name) {
        return std::string(R"({"windows":{"1":{"1":{"url":"https://a/"}}},"tabsNumber":1,"name":")") + name + "\"}";
    };
    Collector collector;
    ASSERT_TRUE(importFile(folder.write("2 Sessions - 2025.03.14 09-26-53.json", "[" + named("A") + "," + named("B") + "]"),
                           collector.sink));
    ASSERT_TRUE(importFile(folder.write("1 Session - 2025.03.14 09-26-53_1.json", "[" + named("C") + "]"), collector.sink));
    std::vector<std::string> names;
    for (const SessionRecord& record : collector.sessions()) names.push_back(testing::nameOf(record));
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C"}));
}

}  // namespace
}  // namespace pellora::import
