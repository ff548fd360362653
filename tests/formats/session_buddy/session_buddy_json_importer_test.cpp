// SPDX-License-Identifier: MIT
// Session Buddy's JSON files: which files are taken for them (and that a sessions document
// never is), what each generation's collections, sessions and history become, how an
// untitled one is named, and the refusals that name a member and its place.
#include "formats/session_buddy/session_buddy_json_importer.h"

#include <gtest/gtest.h>

#include "formats/input_shapes.h"
#include "import/import_dispatcher.h"
#include "import/import_test_support.h"
#include "import/outline_summary.h"
#include "platform/local_time.h"

namespace pellora::import {
namespace {

using testing::Collector;
using testing::outlineOf;

struct Read {
    Status status;
    std::vector<SessionRecord> records;
    ImportCounts counts;
};

Read read(std::string_view json) {
    Collector collector;
    ImportResult result = importNamed(importSessionBuddyJson, TextBuffer(json), "buddy", collector.sink);
    return {std::move(result.status), collector.records, result.counts};
}

std::string fixture(const char* name) {
    return testing::readFileBytes(std::string(PELLORA_TEST_DATA_DIR) + "/session_buddy/" + name);
}

// A moment of the fixtures as the names show it: local time.
std::string local(std::time_t seconds) { return formatLocalDateTime(seconds); }

std::string shapeOf(std::string_view text) {
    const InputShape* shape = shapeByText(text, kInputShapes);
    return shape ? std::string(shape->name) : "none";
}

TEST(SessionBuddyJson, IsToldByItsOwnMembersAndNeverTakesASessionsDocument) {
    const std::string padding(70 * 1024, 'x');
    const struct {
        const char* label;
        std::string text;
        const char* shape;
    } cases[] = {
        {"Export", fixture("export.json"), "Session Buddy JSON"},
        {"Backup", fixture("backup.json"), "Session Buddy JSON"},
        {"OlderExport", fixture("older-export.json"), "Session Buddy JSON"},
        {"EmptyCollections", "\xEF\xBB\xBF {\"collections\" : []}", "Session Buddy JSON"},
        // Older sessions whose tabs hold only texts can be a sessions document: it wins.
        {"OlderSessionsOfTextTabs",
         R"({"sessions":[{"type":"saved","generated":1,"windows":[{"tabs":[{"url":"about:u","title":"t"}]}]}]})",
         "sessions document"},
        {"TabsWithIdsButNoSessionType", R"({"sessions":[{"name":"a","windows":[{"tabs":[{"id":1,"url":"about:u"}]}]}]})",
         "sessions document"},
        {"OlderSessionsWithoutTabs", R"({"sessions":[{"type":"current","generated":1,"windows":[]}]})",
         "sessions document"},
        {"SessionsBesideCollections", R"({"collections":[],"sessions":[{"name":"a","windows":[]}]})",
         "sessions document"},
        {"CollectionsNotAList", R"({"collections":{"a":1}})", "sessions document"},
        // What a JSON reader takes for "sessions": a key spelt with escapes, the last of two.
        {"EscapedKeyBesideCollections", R"({"collections":[],"s\u0065ssions":[{"name":"a","windows":[]}]})",
         "sessions document"},
        {"OlderSessionsThenADocumentsOwn",
         R"({"sessions":[{"type":"saved","generated":1,"windows":[{"tabs":[{"id":1}]}]}],"sessions":[]})",
         "sessions document"},
        {"CollectionsPastTheFirst64KiB", "{\"pad\":\"" + padding + "\",\"collections\":[]}", "sessions document"},
        {"FirstTabPastTheFirst64KiB",
         R"({"sessions":[{"type":"saved","generated":1,"x":")" + padding + R"(","windows":[{"tabs":[{"id":1}]}]}]})",
         "sessions document"},
        {"Toby", R"({"version":3,"lists":[]})", "Toby export"},
        {"BrokenJson", "{\"collections\":[", "Session Buddy JSON"},
    };
    for (const auto& c : cases) EXPECT_EQ(shapeOf(c.text), c.shape) << c.label;
}

TEST(SessionBuddyJson, ReadsTheExportsCollectionsFoldersAndLinks) {
    const Read r = read(fixture("export.json"));
    ASSERT_TRUE(r.status) << r.status.reason();
    EXPECT_EQ(outlineOf(r.records),
              "# Trip planning\n"
              "## Trains\n"
              "https://www.example.org/timetables?from=Paris&to=Lyon | Timetables \xE2\x80\x93 Rail Europe | pinned\n"
              "https://www.example.org/seats/tgv | Seat map | active\n"
              "https://www.example.org/luggage | Luggage rules\n"
              "## Hotels\n"
              "https://hotel.example.net/lyon/parc | H\xC3\xB4tel du Parc \xE2\x80\x94 Lyon | private active\n"
              "# Reading\n"
              "## 1 tab\n"
              "https://www.rfc-editor.org/rfc/rfc4180 | RFC 4180\n");
}

TEST(SessionBuddyJson, ReadsTheBackupsCollectionsThenItsHistory) {
    const Read r = read(fixture("backup.json"));
    ASSERT_TRUE(r.status) << r.status.reason();
    EXPECT_EQ(outlineOf(r.records),
              "# Trip planning\n"
              "## 2 tabs\n"
              "https://www.example.org/timetables?from=Paris&to=Lyon | Timetables \xE2\x80\x93 Rail Europe | pinned\n"
              "https://www.example.org/seats/tgv | Seat map | active\n"
              "# History " + local(1742061900) + "\n"
              "## 1 tab\n"
              "https://hotel.example.net/lyon/parc | H\xC3\xB4tel du Parc \xE2\x80\x94 Lyon | active\n");
}

TEST(SessionBuddyJson, ReadsTheOlderGenerationsSessions) {
    const Read r = read(fixture("older-export.json"));
    ASSERT_TRUE(r.status) << r.status.reason();
    // The current session by when it was saved, the previous one by when it was created.
    EXPECT_EQ(outlineOf(r.records),
              "# " + local(1559135617) + "\n"
              "## 2 tabs\n"
              "https://news.example.com/ | Example News | pinned\n"
              "https://docs.example.com/guide | Guide | active\n"
              "# Research\n"
              "## 1 tab\n"
              "https://en.wikipedia.org/wiki/Hypertext | Hypertext - Wikipedia | active\n"
              "# " + local(1559081700) + "\n"
              "## 1 tab\n"
              "https://www.example.org/ | Example Domain\n");
}

TEST(SessionBuddyJson, NamesAnUntitledSessionByItsMomentsElseByItsPlace) {
    const struct {
        const char* label;
        std::string session;  // in a list under its key, after one titled session
        std::string name;
    } cases[] = {
        {"NameOverTitle", R"("collections":[{"name":"N","title":"T")", "N"},
        {"EmptyNameThenTitle", R"("collections":[{"name":"","title":"T")", "T"},
        {"CreatedInMilliseconds", R"("collections":[{"title":"","created":1741944413999)", local(1741944413)},
        {"CreatedAsTextWithAnOffset", R"("sessions":[{"type":"previous","created":"2019-05-28T23:15:00+01:00")",
         local(1559081700)},
        {"UpdatedWhenNotCreated", R"("collections":[{"title":null,"updated":1741945207000)", local(1741945207)},
        {"ModifiedBeforeGenerated", R"("sessions":[{"generated":0,"modified":"2019-05-21T09:30:00Z")",
         local(1558431000)},
        {"UnreadableMomentsAreSkipped", R"("collections":[{"created":"yesterday","updated":-5,"generated":1e300)",
         "Collection 2"},
        {"UntitledSession", R"("sessions":[{"type":"current")", "Session 2"},
        {"HistoryByItsId", R"("history":[{"id":1742061900000)", "History " + local(1742061900)},
        {"HistoryWithoutAMoment", R"("history":[{"type":"browser-closed")", "History 2"},
    };
    for (const auto& c : cases) {
        const std::string list = c.session.substr(1, c.session.find('"', 1) - 1);
        const std::string rest = c.session.substr(c.session.find('[') + 1);
        const std::string windows = list == "collections" ? R"("folders":[{"links":[{"url":"about:u"}]}])"
                                                          : R"("windows":[{"tabs":[{"id":7,"url":"about:u"}]}])";
        const std::string json = "{\"" + list + "\":[{\"name\":\"first\"}," + rest + "," + windows + "}]}";
        const Read r = read(json);
        ASSERT_TRUE(r.status) << c.label << ": " << r.status.reason();
        ASSERT_EQ(r.records.size(), 2u) << c.label;
        EXPECT_EQ(testing::nameOf(r.records[1]), c.name) << c.label << ": " << json;
    }
}

TEST(SessionBuddyJson, ReadsBothSpellingsTakesNullAsAbsentAndIgnoresOtherMembers) {
    const Read r = read(
        "\xEF\xBB\xBF"
        R"({"format":"nxs.json.v2","source":{"deep":[[[[{"a":[1,{"b":null}]}]]]]},"collections":[)"
        R"({"id":"x","pinned":1741945207000,"title":"Caf\u00e9 \"A\"","windows":[)"
        R"({"name":"Named","title":"Titled","tabs":[{"url":"https:\/\/a.org\/","title":null,"pinned":null,"groupId":3}]},)"
        R"({"title":null,"incognito":null,"state":"normal","links":[{"url":"about:b","titleOriginal":"o","favIconUrl":"f"}]}]}],)"
        R"("sessions":[{"type":"saved","folders":[{"links":[{"id":1,"url":"about:c","active":false}]}]}]})");
    ASSERT_TRUE(r.status) << r.status.reason();
    EXPECT_EQ(outlineOf(r.records),
              "# Caf\xC3\xA9 \"A\"\n"
              "## Named\n"
              "https://a.org/ | \n"
              "## 1 tab\n"
              "about:b | \n"
              "# Session 1\n"
              "## 1 tab\n"
              "about:c | \n");
}

TEST(SessionBuddyJson, AFaultIsRefusedByMemberAndPlaceBeforeAnythingIsDelivered) {
    const struct {
        std::string json;
        const char* reason;  // the reason, or where it ends in "...", its start
    } cases[] = {
        {R"({"collections":{}})", "\"collections\" is not a list"},
        {R"({"collections":[{"folders":[{"links":[{"url":"about:u"}]}]},1]})", "collection 2 is not an object"},
        {R"({"collections":[{"title":5}]})", "collection 1: \"title\" is not text"},
        {R"({"collections":[{"folders":"none"}]})", "collection 1: \"folders\" is not a list"},
        {R"({"collections":[{"folders":[{"links":[{"url":"about:u"}]}]},{"folders":[{"links":[{"url":"about:a"},{"url":"about:b"},{"url":7}]}]}]})",
         "collection 2, folder 1, link 3: \"url\" is not text"},
        {R"({"collections":[{"folders":[{"links":[{"title":"t"}]}]}]})", "collection 1, folder 1, link 1 has no \"url\""},
        {R"({"collections":[{"folders":[{"links":[{"url":null}]}]}]})", "collection 1, folder 1, link 1 has no \"url\""},
        {R"({"collections":[{"folders":[{"links":[{"url":"about:u","pinned":"yes"}]}]}]})",
         "collection 1, folder 1, link 1: \"pinned\" is not true or false"},
        {R"({"collections":[{"folders":[{},{"incognito":1,"links":[]}]}]})",
         "collection 1, folder 2: \"incognito\" is not true or false"},
        {R"({"collections":[{"folders":[{"links":[{"url":"about:u"}, []]}]}]})", "collection 1, folder 1, link 2 is not an object"},
        {R"({"collections":[{"created":true}]})", "collection 1: \"created\" is not a number or text"},
        {R"({"sessions":[{"type":"saved","generated":1,"windows":[{"tabs":[{"id":1,"url":"about:u"},{"id":2,"url":["v"]}]}]}]})",
         "session 1, window 1, tab 2: \"url\" is not text"},
        {R"({"collections":[],"history":[{"windows":[{"tabs":[{"active":"no","url":"about:u"}]}]}]})",
         "history 1, window 1, tab 1: \"active\" is not true or false"},
        {R"({"collections":[{"folders":[{"links":[{"url":"about:u"}]}]}],)", "not valid JSON: ..."},
        {R"({"collections":[{"folders":[{"links":[{"url":"about:u"}]}]}]} x)", "not valid JSON: ..."},
        {R"({"collections":[{"title":"a","folders":[{"links":[]}]}]})", "no links found"},
        {R"({"windows":[]})", "not a Session Buddy file: it has no \"collections\" or \"sessions\" list"},
        {R"(["collections"])", "not a Session Buddy file: the JSON is not an object"},
    };
    for (const auto& c : cases) {
        const Read r = read(c.json);
        EXPECT_FALSE(r.status) << c.json;
        const std::string_view reason = c.reason;
        if (r.status) continue;
        if (reason.ends_with("..."))
            EXPECT_TRUE(r.status.reason().starts_with(reason.substr(0, reason.size() - 3))) << r.status.reason();
        else
            EXPECT_EQ(r.status.reason(), reason) << c.json;
        EXPECT_TRUE(r.records.empty()) << c.json;
    }
}

TEST(SessionBuddyJson, LeavesOutLinksNoTabCanOpenAndCountsThem) {
    const Read r = read(R"j({"collections":[{"title":"a","folders":[{"links":[)j"
                        R"j({"url":"javascript:alert(1)"},{"url":"https://a.org/"},{"url":"PLACE:sort=8"}]}]}]})j");
    ASSERT_TRUE(r.status) << r.status.reason();
    EXPECT_EQ(r.counts.linksLeftOut, 2u);
    EXPECT_EQ(outlineOf(r.records), "# a\n## 1 tab\nhttps://a.org/ | \n");
}

}  // namespace
}  // namespace pellora::import
