// SPDX-License-Identifier: MIT
// Everyday inputs against the real table of input shapes: what each is taken for and what
// that gives (its addresses, or its refusal's reason), for a file and for standard input
// alike; and each shape forced by its key on an input that its name or content would send
// elsewhere, and on one that is not in that shape.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export/export_test_support.h"
#include "export/export_writer.h"
#include "formats/export_styles.h"
#include "formats/input_shapes.h"
#include "import/import_dispatcher.h"
#include "import/import_test_support.h"
#include "support/mozlz4_file.h"
#include "support/session_fixtures.h"

namespace pellora::import {
namespace {

namespace fs = std::filesystem;
using testing::Collector;
using testing::ScratchFolder;

constexpr const char* kNotJson = "refused: the file is not JSON: a comma, colon, bracket or brace is missing or out of place";

// The shape's key as the dispatcher's steps find it; "" when none does.
std::string recognised(const fs::path& path, Naming naming, std::string_view bytes) {
    const InputShape* shape = naming == Naming::Named ? shapeByName(path, kInputShapes) : nullptr;
    if (!shape) shape = shapeByFirstBytes(bytes.substr(0, kFirstBytes), kInputShapes);
    if (!shape) shape = shapeByText(bytes, kInputShapes);
    return shape ? std::string(shape->key) : "";
}

// What an import gave: the addresses of every tab in order, and the links left out; or the
// refusal's kind and reason.
std::string outcome(const fs::path& path, const ImportRequest& request) {
    Collector collector;
    const ImportResult result = importFile(path, collector.sink, request);
    if (!result) {
        const char* kind = result.status.kind() == ErrorKind::Unreadable ? "unreadable: " : "refused: ";
        return kind + result.status.reason();
    }
    std::string addresses;
    for (const SessionRecord& record : collector.sessions())
        for (const std::vector<std::string>& window : testing::addressesOf(record))
            for (const std::string& address : window) addresses += (addresses.empty() ? "" : " ") + address;
    if (result.counts.linksLeftOut) addresses += " (" + std::to_string(result.counts.linksLeftOut) + " left out)";
    return addresses;
}

// The converter's own export of one session of two tabs, in a style.
std::string exportOf(exporting::ExportStyle style) {
    namespace ex = exporting::testing;
    const std::vector<json::Value> records = {
        ex::record("Work", {ex::window("Mail", {ex::tab("Inbox", "https://m.org/"), ex::tab("Caf\xC3\xA9", "https://c.org/")})})};
    return exporting::renderExportText(style, records);
}

std::string firefoxJson(std::string_view before) {
    return "{" + std::string(before) + R"("windows":[{"tabs":[{"entries":[{"url":"https://f.org/"}]},)"
           R"({"entries":[{"url":"javascript:x"}]}]}],"session":{"lastUpdate":0}})";
}

struct Everyday {
    const char* label;
    const char* name;  // "": standard input
    std::string bytes;
    const char* shape;    // the key of the shape it is taken for
    std::string outcome;  // its addresses, or "refused: reason"
};

std::vector<Everyday> everydayInputs() {
    const std::string backupDocument = R"({"Pelloraname":1,"data":"[{\"name\":\"S\",\"windows\":{\"w\":[\"https://b.org/\"]}}]"})";
    const std::string backupBase64 = pellora::testing::encodeBase64(backupDocument);
    const std::string webPage = "<!DOCTYPE html>\n<html><head><title>Home</title></head><body>\n"
                                "<a href=\"#top\">Top</a><ul><li><a href=\"/\">Home</a><li><a href=\"/about\">About</a></ul>\n"
                                "</body></html>\n";
    const std::string readme = "# pellora\n\n[![build](https://ci.example/badge.svg)](https://ci.example/)\n\n"
                               "- [Install](INSTALL.md)\n- [Licence](LICENSE)\n- [Usage](#usage)\n";
    const std::string legacyBookmarks = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                                        "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1252\">\n"
                                        "<DL><p><DT><H3>Caf\xE9</H3><DL><p><DT><A HREF=\"https://c.org/\">\x93" "c\x94</A></DL></DL>\n";
    return {
        // Notes are no link lines: a drive, a word with a colon.
        {"ADrivePath", "notes.txt", "C:\\Users\\me\\plan.docx\nbuy milk\nhttps://a.org/\n", "document", kNotJson},
        {"AReplySubject", "notes.txt", "Re:meeting\nat ten, see https://a.org/\n", "document", kNotJson},
        {"ANoteWithAColon", "notes.txt", "Note:buy milk\n\nhttps://a.org/ later\n", "document", kNotJson},
        {"TheSameNoteOnStandardInput", "", "Note:buy milk\n\nhttps://a.org/ later\n", "document", kNotJson},
        // A line over an address is a title over its address, in Session Buddy's text.
        {"ATitleThatStartsLikeAnAddress", "tabs.txt", "Re:Zero\nhttps://a.org/\n", "sessionbuddy-text", "https://a.org/"},
        // Only the backup's exact prefix makes a backup; what starts like one is refused as before.
        {"ABackup", "backup.txt", "data:image/png;base64," + backupBase64, "dataurl", "https://b.org/"},
        {"ABackupOfAnotherMediaType", "backup.txt", "data:image/jpeg;base64," + backupBase64, "document", kNotJson},
        {"ABackupInCapitals", "backup.txt", "DATA:IMAGE/PNG;BASE64," + backupBase64, "document", kNotJson},
        {"ABackupAfterAStrayCharacter", "backup.txt", "xdata:image/png;base64," + backupBase64, "document", kNotJson},
        {"ABackupAfterASpace", "backup.txt", " data:image/png;base64," + backupBase64, "document", kNotJson},
        // A web page is no bookmark file, by its name or by its content.
        {"AWebPage", "index.html", webPage, "bookmarks", "refused: not a bookmark file: no bookmark list found"},
        {"AWebPageSavedAsText", "index.txt", webPage, "document", kNotJson},
        // A project's README is a Markdown outline of links that no tab opens.
        {"AReadme", "README.md", readme, "markdown", "refused: no links found"},
        // Spreadsheets' tables and byte order marks.
        {"SemicolonsInACsvFile", "tabs.csv", "Title;URL\r\nA;https://a.org/\r\n", "csv", "https://a.org/"},
        {"TabsInATextFile", "tabs.txt", "Title\tURL\r\nA\thttps://a.org/\r\n", "csv", "https://a.org/"},
        {"ASemicolonTableWithoutAddresses", "people.csv", "Name;Phone\r\nA;1\r\n", "csv",
         "refused: the first row names no \"address\" or \"url\" column (its cells are separated by semicolons)"},
        {"LinkLinesAfterAByteOrderMark", "links.txt", "\xEF\xBB\xBFhttps://a.org/ | A\n#top\n", "links", "https://a.org/ (1 left out)"},
        {"ACsvTableAfterAByteOrderMark", "tabs.csv", "\xEF\xBB\xBFurl\r\nhttps://a.org/\r\n", "csv", "https://a.org/"},
        // Our own exports under a .txt name are read as from standard input.
        {"OurBookmarksAsText", "export.txt", exportOf(exporting::ExportStyle::Bookmarks), "bookmarks", "https://m.org/ https://c.org/"},
        {"OurCsvAsText", "export.txt", exportOf(exporting::ExportStyle::Csv), "csv", "https://m.org/ https://c.org/"},
        {"OurMarkdownAsText", "export.txt", exportOf(exporting::ExportStyle::Markdown), "markdown", "https://m.org/ https://c.org/"},
        {"OurMarkdownOnStandardInput", "", exportOf(exporting::ExportStyle::Markdown), "markdown", "https://m.org/ https://c.org/"},
        {"OurLinksAsText", "export.txt", exportOf(exporting::ExportStyle::Links), "links", "https://m.org/ https://c.org/"},
        {"OurRecordsAsText", "export.txt", exportOf(exporting::ExportStyle::Pellora), "native", "https://m.org/ https://c.org/"},
        // A bookmark file in the character set it declares.
        {"ALegacyBookmarkFile", "bookmarks.html", legacyBookmarks, "bookmarks", "https://c.org/"},
        {"ALegacyBookmarkFileAsText", "bookmarks.txt", legacyBookmarks, "bookmarks", "https://c.org/"},
        // Firefox's session JSON without its wrapper, but never a sessions document.
        {"FirefoxsOldSessionStore", "sessionstore.js", firefoxJson(""), "firefox-json", "https://f.org/ (1 left out)"},
        {"ADecompressedRecoveryFile", "recovery.json", firefoxJson(R"("version":["sessionrestore",1],)"), "firefox-json",
         "https://f.org/ (1 left out)"},
        {"FirefoxJsonOnStandardInput", "", "\xEF\xBB\xBF" + firefoxJson(""), "firefox-json", "https://f.org/ (1 left out)"},
        {"ASessionsDocumentWithFirefoxsMembers", "sessions.json",
         R"({"windows":[],"session":{},"sessions":[{"name":"S","windows":[{"tabs":[{"url":"https://s.org/"}]}]}]})",
         "document", "https://s.org/"},
        {"JsonThatIsNeither", "other.json", R"({"windows":[]})", "document", "refused: the JSON object has no \"sessions\""},
    };
}

TEST(Recognition, EverydayInputsAreTakenForTheirShape) {
    ScratchFolder folder("recognition");
    for (const Everyday& c : everydayInputs()) {
        SCOPED_TRACE(c.label);
        const Naming naming = *c.name ? Naming::Named : Naming::Unnamed;
        const fs::path path = folder.write(*c.name ? c.name : "standard-input", c.bytes);
        EXPECT_EQ(recognised(path, naming, c.bytes), c.shape);
        EXPECT_EQ(outcome(path, {naming}), c.outcome);
        // Content is one recognition: a file that no extension decides is read as standard input.
        if (naming == Naming::Named && !shapeByName(path, kInputShapes)) {
            EXPECT_EQ(outcome(path, {Naming::Unnamed}), c.outcome);
        }
    }
}

struct Forced {
    const char* key;
    const char* name;
    std::string bytes;
    std::string outcome;
};

TEST(Recognition, AForcedShapeReadsWhatNameAndContentWouldSendElsewhere) {
    const std::vector<Forced> cases = {
        {"links", "notes.md", "# not a heading\nhttps://a.org/ | A\n", "https://a.org/ (1 left out)"},
        {"links", "urls.txt", "Note:buy milk\nhttps://a.org/\n", "Note:buy milk https://a.org/"},
        {"csv", "table.html", "url\nhttps://a.org/\n", "https://a.org/"},
        {"markdown", "notes.txt", "Shopping\n\n- [Shop](https://s.org/)\n", "https://s.org/"},
        {"bookmarks", "page.txt", "<p><DL><DT><A HREF=\"https://a.org/\">A</A></DL>", "https://a.org/"},
        {"firefox-json", "sessions.json", firefoxJson(R"("sessions":[],)"), "https://f.org/ (1 left out)"},
        {"firefox", "session.json", pellora::testing::mozLz4File(firefoxJson("")), "https://f.org/ (1 left out)"},
        // Not in the forced shape: refused with that shape's reason.
        {"plist", "a.txt", "hello", "refused: the file is not a property list that can be read"},
        {"firefox", "a.txt", firefoxJson(""), "refused: not a mozLz4 file: it does not start with mozLz40"},
        {"bookmarks", "a.html.txt", "hello", "refused: not a bookmark file: no bookmark list found"},
        {"dataurl", "a.txt", "hello", "refused: the backup is not valid base64 (a character outside the alphabet, a line "
                                      "break, or missing or misplaced \"=\" padding)"},
        {"native", "a.txt", R"({"sessions":[]})", "refused: the file is not a JSON array of session records"},
        {"markdown", "a.txt", "hello", "refused: no links found"},
        {"csv", "a.txt", "hello",
         "refused: the first row names no \"address\" or \"url\" column (it holds no comma, semicolon or tab between cells)"},
        {"links", "a.txt", "hello\n#top\n", "refused: no links found"},
        {"firefox-json", "a.txt", R"({"sessions":[]})", "refused: not a Firefox session: it has no \"windows\" list"},
        {"document", "a.txt", exportOf(exporting::ExportStyle::Pellora), "refused: the file is a JSON array, not a document with \"sessions\""},
        {"document", "a.txt", "\xFF", "unreadable: not valid UTF-8 text"},
    };
    ScratchFolder folder("forced");
    for (const Forced& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " on " + c.name);
        const InputShape* shape = shapeByKey(c.key, kInputShapes);
        ASSERT_NE(shape, nullptr);
        const fs::path path = folder.write(c.name, c.bytes);
        EXPECT_EQ(outcome(path, {Naming::Named, nullptr, nullptr, shape}), c.outcome);
        EXPECT_EQ(outcome(path, {Naming::Unnamed, nullptr, nullptr, shape}), c.outcome) << "standard input alike";
    }
    EXPECT_EQ(shapeByKey("json", kInputShapes), nullptr);
}

}  // namespace
}  // namespace pellora::import
