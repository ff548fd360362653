// SPDX-License-Identifier: MIT
// Chromium's Bookmarks file into session records: files as Chromium writes them, the folder
// rule shared with bookmark files, what is refused and where, and how the file is told from
// other JSON objects.
#include "formats/chromium_bookmarks/chromium_bookmarks_importer.h"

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

// Unnamed folders are named by their date in local time: the tests read it in UTC.
class ChromiumBookmarks : public ::testing::Test {
protected:
    // Runs once before the suite's first test. The 1 replaces a TZ that is already set, and tzset
    // makes the C library take up the change, which it need not do by itself for each conversion.
    // Without this the session named "2025/03/14 09:26:53" would depend on the machine's time
    // zone.
    static void SetUpTestSuite() {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
};

// What a test checks after an import, copied out so that it outlives the collector. The sessions
// are one line of text each, which makes a failed comparison readable.
struct Imported {
    Status status;
    std::vector<std::string> sessions;
    std::size_t linksLeftOut = 0;
};

// Calls the Chromium importer directly, so no detection of the format is involved. The name
// "Bookmarks" stands for the file's name and shows up in results: links lying loose in a root
// become a session of that name.
Imported importJson(std::string_view json) {
    Collector collector;
    const ImportResult result = importNamed(importChromiumBookmarks, TextBuffer(json), "Bookmarks", collector.sink);
    return {result.status, testing::describeAll(collector), result.counts.linksLeftOut};
}

// The build must define PELLORA_TEST_DATA_DIR as the path of the test data directory.
std::filesystem::path dataFile(const char* name) {
    return std::filesystem::path(PELLORA_TEST_DATA_DIR) / "chromium_bookmarks" / name;
}

// Name and address are pasted in unescaped, so they must already be valid inside a JSON string.
// Further members go in before the closing brace and must start with a comma.
std::string link(const std::string& name, const std::string& url, const std::string& more = "") {
    return R"({"type":"url","id":"9","name":")" + name + R"(","url":")" + url + "\"" + more + "}";
}
// The children are ready JSON, with commas between them put in by the caller; an empty text gives
// an empty list. Further members follow the rules of link, as in the "date_added" case.
std::string folder(const std::string& name, const std::string& children, const std::string& more = "") {
    return R"({"type":"folder","id":"8","name":")" + name + R"(","children":[)" + children + "]" + more + "}";
}
// A file with these children on the bar and in "Other bookmarks".
std::string file(const std::string& bar, const std::string& other = "") {
    // "version" is the last member, and a case of the refusal test relies on its exact spelling
    // and the comma before it to cut it out.
    return R"({"checksum":"0","roots":{"bookmark_bar":)" + folder("Bookmarks bar", bar) +
           R"(,"other":)" + folder("Other bookmarks", other) + R"(,"synced":)" + folder("Mobile bookmarks", "") +
           R"(},"version":1})";
}

// Bookmarks follows the members and layout of the Bookmarks files that Debian's Chromium 156
// wrote here (keys sorted, three-space indent, the permanent folders' GUIDs of
// bookmark_uuids.cc); Bookmarks-legacy-2019 the older shape that chromium/chromium's
// bookmark_codec.cc at 5b83ed46 reads (sync_transaction_version, no GUIDs); and
// Bookmarks-chromium-156-import is the file Chromium 156 itself wrote after importing a
// bookmark file of ours, whose two "Work" sessions its HTML importer merged.
TEST_F(ChromiumBookmarks, ReadsFilesAsChromiumWritesThem) {
    // One collector takes all three files, so the expected list is their sessions in the order the
    // files are read.
    Collector collector;
    for (const char* name : {"Bookmarks", "Bookmarks-legacy-2019", "Bookmarks-chromium-156-import"}) {
        const Status read = importFile(dataFile(name), collector.sink).status;
        // Stops at the first file that fails: its sessions would be missing, and comparing the
        // whole list would only hide the reason.
        ASSERT_TRUE(read) << name << ": " << read.reason();
    }
    // Each line reads session = window: address 'title', with | between windows. A file's loose
    // links come after its folders, under the file's own name, as with "Bookmarks-legacy-2019".
    EXPECT_EQ(testing::describeAll(collector),
              (std::vector<std::string>{
                  "Trip planning = Trains: https://www.example.org/timetables?from=Paris&to=Lyon "
                  "'Timetables \xE2\x80\x93 Rail Europe', https://www.example.org/seats/tgv 'Seat map \xF0\x9F\x9A\x86' | "
                  "Trip planning: https://hotel.example.net/lyon/parc 'H\xC3\xB4tel du Parc \xE2\x80\x94 Lyon'",
                  "Bookmarks = Bookmarks: https://www.example.org/ 'Example Domain', https://www.rfc-editor.org/rfc/rfc4180 "
                  "'RFC 4180: Common Format and MIME Type for CSV Files'",
                  "Reading = Reading: https://www.rfc-editor.org/rfc/rfc4180 'RFC 4180'",
                  "Bookmarks-legacy-2019 = Bookmarks-legacy-2019: https://www.example.org/ 'Example Domain'",
                  "Work = 2 tabs: https://example.com/a1 'A1 window one', https://example.com/a2 'A2 window one', "
                  "https://example.com/b1 'B1 window two', https://example.com/b2 'B2 window two', "
                  "https://example.com/d1 'D1 second Work session', https://example.com/a1 'A1 window one'",
                  "Home = 1 tab: https://example.com/h1b 'H1b after the broken line', https://example.com/h2 'H2'",
              }));
}

TEST_F(ChromiumBookmarks, FoldersAreSessionsAndWindowsAsInBookmarkFiles) {
    struct Case {
        const char* what;
        std::string json;
        std::vector<std::string> expected;
        std::size_t leftOut = 0;
    };
    // In the second case "Deep" holds only a folder and gives no window, while "Deeper" inside it
    // becomes a window of "Trip": deeper levels are flattened. The empty "W2" directly in a
    // session is kept. In the third, date_added counts microseconds from 1601: 13386418013 seconds
    // less the 11644473600 up to 1970 is 1741944413, which is 09:26:53 on 14 March 2025 in UTC.
    // The last case puts "name" after "children", so the order of members must not matter.
    const Case cases[] = {
        {"our folder: a session per folder, a window per folder in it, empty ones too",
         file(folder("Pellora sessions",
                     folder("Work", folder("W1", link("A", "https://a/")) + "," + folder("W2", "")) + "," +
                         folder("Empty", ""))),
         {"Work = W1: https://a/ 'A' | W2:", "Empty ="}},
        {"other folders: a session per folder in a root, bar then other, links in roots last",
         file(link("Loose", "https://l/") + "," + folder("Trip", link("T", "https://t/") + "," +
                                                                  folder("Deep", folder("Deeper", link("D", "https://d/")))),
              folder("Later", link("", "https://x/"))),
         {"Trip = Trip: https://t/ 'T' | Deeper: https://d/ 'D'", "Later = Later: https://x/",
          "Bookmarks = Bookmarks: https://l/ 'Loose'"}},
        {"a folder without a name is named by when it was added; bookmarklets are counted",
         file(folder("", link("J", "javascript:alert(1)") + "," + link("A", "https://a/"),
                     R"(,"date_added":"13386418013000000")")),
         {"2025/03/14 09:26:53 = 2025/03/14 09:26:53: https://a/ 'A'"}, 1},
        {"escapes as Chromium writes them, unknown members and roots skipped",
         R"({"roots":{"other":{"type":"folder","name":"O","children":[]},"bookmark_bar":{"children":[)"
         R"({"children":[{"name":"\u003Cb> caf\u00e9","type":"url","url":"https://a/?q=\u0026","meta_info":{"k":"v"}}],)"
         R"("name":"F","type":"folder"}],"name":"B","type":"folder"},"tabs":{"x":1}},"version":1})",
         {"F = F: https://a/?q=& '<b> caf\xC3\xA9'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Imported imported = importJson(c.json);
        ASSERT_TRUE(imported.status) << imported.status.reason();
        EXPECT_EQ(imported.sessions, c.expected);
        EXPECT_EQ(imported.linksLeftOut, c.leftOut);
    }
}

// Places count from 1 and join the levels with dots: "item 2.2" is the second child of the second
// item in that root.
TEST_F(ChromiumBookmarks, RefusesFaultsByTheirPlaceBeforeDeliveringAnything) {
    // A sound folder placed ahead of the fault in some cases. An importer that delivered sessions
    // while still reading would hand this one over before refusing the file.
    const std::string good = folder("S", link("A", "https://a/"));
    struct Case {
        std::string json;
        const char* reason;
    };
    // In the second row the cut starts one before "version" to take the comma along: the comma and
    // the 11 characters of "version":1 make 12. What remains is valid JSON, so the refusal is
    // about the missing member and not about syntax.
    const Case cases[] = {
        {"[1]", "the JSON is not an object"},
        {file("").replace(file("").find(R"("version":1)") - 1, 12, ""), "it has no \"version\""},
        {R"({"version":2,"roots":{}})", "\"version\" is not 1"},
        {R"({"version":1})", "it has no \"roots\""},
        {R"({"version":1,"roots":[]})", "\"roots\" is not an object"},
        {R"({"version":1,"roots":{"bookmark_bar":)" + folder("B", "") + "}}", "\"roots\" has no \"other\""},
        {file(good + ",3"), "\"bookmark_bar\" item 2 is not an object"},
        {file(good + "," + folder("F", link("A", "https://a/") + R"(,{"type":"url","name":"B"})")),
         "\"bookmark_bar\" item 2.2 is a link without \"url\""},
        {file("", folder("F", R"({"type":"url","name":"B","url":7})")), "\"other\" item 1.1: \"url\" is not text"},
        {file(R"({"type":"separator","name":"-"})"), "\"bookmark_bar\" item 1: \"type\" is neither \"url\" nor \"folder\""},
        {file(R"({"type":"folder","name":"F"})"), "\"bookmark_bar\" item 1 is a folder without \"children\""},
        {file(R"({"type":"folder","name":"F","children":{}})"), "\"bookmark_bar\" item 1: \"children\" is not a list"},
        {file(R"({"type":"folder","name":null,"children":[]})"), "\"bookmark_bar\" item 1: \"name\" is not text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const Imported imported = importJson(c.json);
        ASSERT_FALSE(imported.status);
        EXPECT_EQ(imported.status.kind(), ErrorKind::Refused);
        EXPECT_EQ(imported.status.reason(), "not a Chromium bookmarks file: " + std::string(c.reason));
        EXPECT_TRUE(imported.sessions.empty());
    }
    // Sixty characters end inside the first folder's "id" key, so the text is broken JSON and gets
    // another message than a well-formed file of the wrong kind. Only the start is compared, as
    // the rest depends on where and how parsing failed.
    const Imported cut = importJson(file(good).substr(0, 60));
    ASSERT_FALSE(cut.status);
    EXPECT_TRUE(cut.status.reason().starts_with("not valid JSON: ")) << cut.status.reason();
}

// Told by its first members, whatever the file is called; any other JSON object keeps its way.
TEST_F(ChromiumBookmarks, IsToldFromOtherJsonObjects) {
    struct Case {
        std::string text;
        const char* shape;
    };
    // The second text has a byte order mark, line breaks and no end, so the shape must be told
    // from an unfinished beginning. The others mark the limits: one known root is enough, but
    // "roots" must be an object with such a root in it, the object must not sit in an array, and a
    // "sessions" member ahead of "roots" decides for the sessions document.
    const Case cases[] = {
        {file(""), "Chromium bookmarks file"},
        {"\xEF\xBB\xBF{\n   \"checksum\": \"x\",\n   \"roots\": {\n      \"bookmark_bar\": {", "Chromium bookmarks file"},
        {R"({"roots":{"other":{}},"version":1})", "Chromium bookmarks file"},
        {R"({"sessions":[],"roots":{"bookmark_bar":{}}})", "sessions document"},
        {R"({"roots":{"sessions":[]}})", "sessions document"},
        {R"({"version":1,"roots":"bookmark_bar"})", "sessions document"},
        {R"([{"roots":{"bookmark_bar":{}}}])", "JSON array of session records"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const InputShape* shape = shapeByText(c.text, kInputShapes);
        // A null pointer means that no shape matched, so the test must stop here before the name
        // is read.
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->name, c.shape);
    }
}

}  // namespace
}  // namespace pellora::import
