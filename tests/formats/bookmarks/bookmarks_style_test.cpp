// SPDX-License-Identifier: MIT
// The bookmarks style, byte for byte. read_back_test.cpp reads a hostile export back with
// Python's HTML parser.
#include "formats/bookmarks/bookmarks_style.h"

#include <gtest/gtest.h>

#include "export/export_test_support.h"
#include "export/export_writer.h"
#include "formats/export_styles.h"
#include "json_printing.h"
#include "support/json_fixtures.h"

namespace pellora::exporting {
namespace {

using json::makeObject;
using json::Value;
using testing::flaggedTab;
using testing::oneTab;
using testing::record;
using testing::recordWithWindowsValue;
using testing::tab;
using testing::groupPart;
using testing::window;
using testing::windowPart;

// Renders the folder of one record without the file header or the top folder, so a test compares
// just that part. The text still starts eight spaces deep, because the folder's usual place is
// inside the top folder. The number is the record's place in the export, counted from 1.
std::string folderOf(const Value& record, std::size_t number = 1) {
    std::string out;
    appendBookmarkFolder(out, record, number, testing::outlineOf(record));
    return out;
}

// The folder of session "S" with window "W" holding these link lines (none: no link).
std::string oneWindowFolder(std::string_view links) {
    // The links go in verbatim, so they must already carry their indent and line end, as linkLine
    // gives them. The view is turned into a string first because a string and a string_view don't
    // join with +.
    return std::string("        <DT><H3>S</H3>\n"
                       "        <DL><p>\n"
                       "            <DT><H3>W</H3>\n"
                       "            <DL><p>\n") +
           std::string(links) +
           "            </DL><p>\n"
           "        </DL><p>\n";
}

// An empty line gives an empty string and not a blank line, so a tab that is left out is expected
// to leave no trace in its window folder. The sixteen spaces are the depth of a link directly in a
// window folder.
std::string linkLine(std::string_view line) { return line.empty() ? "" : "                " + std::string(line) + "\n"; }

// Covers the header, the nesting and the fallback names together, which the tests built on
// folderOf can't do because they render a single record.
TEST(BookmarkFile, AWholeFileNestsSessionsWindowsAndTabsInOrder) {
    // The second tab has the number 3 as its address, so it gets no line, yet the window keeps its
    // given title "2 tabs". The third has an empty title and shows its address. The window without
    // a title is second in its record and becomes "Window 2"; the record without a name is second
    // in the export and becomes "Session 2". Both count from 1.
    const std::vector<Value> sessions = {
        record("Work", {window("2 tabs", {tab("A", "https://a.org/"), tab(nullptr, 3), tab("", "https://b.org/")}),
                        window("", {tab("C", "https://c.org/")})}),
        record(nullptr, {}),
        record("Last", {window("w", {})}),
    };
    // Sessions and windows without content still get their opening and closing list lines, so the
    // closing lines must balance even where nothing stands between them.
    EXPECT_EQ(renderExportText(ExportStyle::Bookmarks, sessions),
              "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
              "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
              "<TITLE>Bookmarks</TITLE>\n"
              "<H1>Bookmarks</H1>\n"
              "<DL><p>\n"
              "    <DT><H3>Pellora sessions</H3>\n"
              "    <DL><p>\n"
              "        <DT><H3>Work</H3>\n"
              "        <DL><p>\n"
              "            <DT><H3>2 tabs</H3>\n"
              "            <DL><p>\n"
              "                <DT><A HREF=\"https://a.org/\">A</A>\n"
              "                <DT><A HREF=\"https://b.org/\">https://b.org/</A>\n"
              "            </DL><p>\n"
              "            <DT><H3>Window 2</H3>\n"
              "            <DL><p>\n"
              "                <DT><A HREF=\"https://c.org/\">C</A>\n"
              "            </DL><p>\n"
              "        </DL><p>\n"
              "        <DT><H3>Session 2</H3>\n"
              "        <DL><p>\n"
              "        </DL><p>\n"
              "        <DT><H3>Last</H3>\n"
              "        <DL><p>\n"
              "            <DT><H3>w</H3>\n"
              "            <DL><p>\n"
              "            </DL><p>\n"
              "        </DL><p>\n"
              "    </DL><p>\n"
              "</DL><p>\n");
}

// With no records the top folder is still written and closed, so the result is a complete bookmark
// file and not an empty text.
TEST(BookmarkFile, AnExportWithoutRecordsIsTheEmptyTopFolder) {
    EXPECT_EQ(renderExportText(ExportStyle::Bookmarks, {}),
              "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
              "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
              "<TITLE>Bookmarks</TITLE>\n"
              "<H1>Bookmarks</H1>\n"
              "<DL><p>\n"
              "    <DT><H3>Pellora sessions</H3>\n"
              "    <DL><p>\n"
              "    </DL><p>\n"
              "</DL><p>\n");
}

// One row of the link table: the tab put into a record and the line expected for it. The label
// also becomes the end of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
struct LinkCase {
    const char* label;
    Value tab;
    // The view points into a string literal, which lives as long as the program, so GoogleTest may
    // copy and keep the case. A view of a temporary string would dangle by the time the test runs.
    std::string_view line;  // the tab's line; empty: the tab is left out
};

// GoogleTest finds this overload by the argument's namespace, so it must stay in the namespace of
// LinkCase. Without it a failure would show the parameter as raw bytes instead of its label.
void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.label; }

class BookmarkLink : public ::testing::TestWithParam<LinkCase> {};

// Compares the whole folder and not just the link, so a stray line, a wrong indent or a remnant of
// a left-out tab fails too.
TEST_P(BookmarkLink, IsOneEscapedLine) {
    EXPECT_EQ(folderOf(oneTab(GetParam().tab)), oneWindowFolder(linkLine(GetParam().line)));
}

// The rows fix which characters change: &, <, > and the double quote become entities, carriage
// return and line feed become numeric references, while the single quote, the tab, other control
// characters and UTF-8 bytes stay raw. The ampersand is escaped even where the text already looks
// like an entity: "&amp;" becomes "&amp;amp;", which a parser turns back into "&amp;". A title
// that is empty, null, missing or a number gives way to the address, but a single space counts as
// a title. An empty address still makes a link; only an address that isn't text drops the tab.
INSTANTIATE_TEST_SUITE_P(
    Table, BookmarkLink,
    ::testing::Values(
        LinkCase{"Plain", tab("Example", "https://example.org/a?b=1"),
                 R"(<DT><A HREF="https://example.org/a?b=1">Example</A>)"},
        LinkCase{"QuotesAndAnglesInTitle", tab("say \"hi\" <b>'x'</b>", "https://a.org/"),
                 R"(<DT><A HREF="https://a.org/">say &quot;hi&quot; &lt;b&gt;'x'&lt;/b&gt;</A>)"},
        LinkCase{"MarkupThatWouldEndTheLink", tab("</A><script>alert(1)</script>", "https://a.org/"),
                 R"(<DT><A HREF="https://a.org/">&lt;/A&gt;&lt;script&gt;alert(1)&lt;/script&gt;</A>)"},
        LinkCase{"AddressThatWouldEndTheAttribute", tab("t", "https://a.org/?q=\"x\"><script>"),
                 R"(<DT><A HREF="https://a.org/?q=&quot;x&quot;&gt;&lt;script&gt;">t</A>)"},
        LinkCase{"EntityTextStaysLiteral", tab("&amp; &#60; &lt", "https://a.org/?a=1&amp;b=2&c"),
                 R"(<DT><A HREF="https://a.org/?a=1&amp;amp;b=2&amp;c">&amp;amp; &amp;#60; &amp;lt</A>)"},
        LinkCase{"BracketsParenthesesBackslashes", tab("[x](y) \\*_`\\", "https://a.org/(p)[q]\\"),
                 R"(<DT><A HREF="https://a.org/(p)[q]\">[x](y) \*_`\</A>)"},
        // A parser turns a raw carriage return into a line feed, so it is a reference.
        // Chromium reads a bookmark file line by line: a raw line feed would lose the link.
        LinkCase{"LineBreaksAndTabsInTitle", tab("a\r\nb\n\nc\td\re", "https://a.org/"),
                 "<DT><A HREF=\"https://a.org/\">a&#13;&#10;b&#10;&#10;c\td&#13;e</A>"},
        LinkCase{"LineBreaksInAddress", tab("t", "https://a.org/\r\nx\ty"),
                 "<DT><A HREF=\"https://a.org/&#13;&#10;x\ty\">t</A>"},
        LinkCase{"OtherControlCharactersStayRaw", tab("v\x0bt \x01\x1f\x7f", "https://a.org/\x0b"),
                 "<DT><A HREF=\"https://a.org/\x0b\">v\x0bt \x01\x1f\x7f</A>"},
        LinkCase{"NonAsciiAndEmoji", tab("Caf\xC3\xA9 \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x98\x80", "https://a.org/\xC3\xA9"),
                 "<DT><A HREF=\"https://a.org/\xC3\xA9\">Caf\xC3\xA9 \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x98\x80</A>"},
        LinkCase{"AddressWithSpaces", tab("t", " https://a.org/a b "), R"(<DT><A HREF=" https://a.org/a b ">t</A>)"},
        LinkCase{"EmptyTitleShowsTheEscapedAddress", tab("", "https://a.org/?a=<1>&b"),
                 R"(<DT><A HREF="https://a.org/?a=&lt;1&gt;&amp;b">https://a.org/?a=&lt;1&gt;&amp;b</A>)"},
        LinkCase{"NullTitleShowsTheAddress", tab(nullptr, "https://a.org/"),
                 R"(<DT><A HREF="https://a.org/">https://a.org/</A>)"},
        LinkCase{"MissingTitleShowsTheAddress", makeObject({{"url", "https://a.org/"}}),
                 R"(<DT><A HREF="https://a.org/">https://a.org/</A>)"},
        LinkCase{"NumberTitleShowsTheAddress", tab(12, "https://a.org/"),
                 R"(<DT><A HREF="https://a.org/">https://a.org/</A>)"},
        LinkCase{"WhiteSpaceTitleIsATitle", tab(" ", "https://a.org/"), R"(<DT><A HREF="https://a.org/"> </A>)"},
        LinkCase{"EmptyAddress", tab("t", ""), R"(<DT><A HREF="">t</A>)"},
        LinkCase{"EmptyAddressAndTitle", tab("", ""), R"(<DT><A HREF=""></A>)"},
        LinkCase{"FlagsChangeNothing", flaggedTab("t", "https://a.org/", true, true, "yes"),
                 R"(<DT><A HREF="https://a.org/">t</A>)"},
        LinkCase{"NullAddressIsLeftOut", tab("t", nullptr), ""},
        LinkCase{"NumberAddressIsLeftOut", tab("t", 42), ""},
        LinkCase{"MissingAddressIsLeftOut", makeObject({{"title", "t"}}), ""}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return info.param.label; });

// One row of the folder name table. The two expected names are written as they stand in the file,
// already escaped, since the test puts them between the H3 tags unchanged.
struct FolderNameCase {
    const char* label;
    Value record;        // a record numbered 4 in the export, with one window
    std::string_view session;  // the session folder's H3 text
    std::string_view window;   // the window folder's H3 text
};

void PrintTo(const FolderNameCase& c, std::ostream* out) { *out << c.label; }

// A separate fixture is needed because a parameterized fixture has one parameter type, and these
// rows are not LinkCase rows.
class BookmarkFolderName : public ::testing::TestWithParam<FolderNameCase> {};

TEST_P(BookmarkFolderName, IsTheEscapedNameOrItsPlace) {
    const FolderNameCase& c = GetParam();
    // Spelled out here because oneWindowFolder fixes the names "S" and "W". The windows in the
    // table have no tabs, so the inner list closes right after it opens.
    EXPECT_EQ(folderOf(c.record, 4), "        <DT><H3>" + std::string(c.session) +
                                         "</H3>\n"
                                         "        <DL><p>\n"
                                         "            <DT><H3>" +
                                         std::string(c.window) +
                                         "</H3>\n"
                                         "            <DL><p>\n"
                                         "            </DL><p>\n"
                                         "        </DL><p>\n");
}

// Folder names follow the escaping rules of link titles. Unescaped, a name such as "</H3><H1>x"
// would close its own heading and start another, and a raw line break would split the folder's
// line. Spaces at the ends are part of the name and are not trimmed.
INSTANTIATE_TEST_SUITE_P(
    Table, BookmarkFolderName,
    ::testing::Values(
        FolderNameCase{"Plain", record("Work", {window("2 tabs", {})}), "Work", "2 tabs"},
        FolderNameCase{"SpacesAtTheEndsAreKept", record("  Work  ", {window(" w ", {})}), "  Work  ", " w "},
        FolderNameCase{"Markup", record("</H3><H1>x", {window("a & \"b\"", {})}), "&lt;/H3&gt;&lt;H1&gt;x",
                       "a &amp; &quot;b&quot;"},
        FolderNameCase{"LineBreaks", record("a\r\nb", {window("c\nd", {})}), "a&#13;&#10;b", "c&#10;d"},
        FolderNameCase{"Emoji", record("\xF0\x9F\x98\x80", {window("\xE2\x9C\x93", {})}), "\xF0\x9F\x98\x80",
                       "\xE2\x9C\x93"}),
    [](const ::testing::TestParamInfo<FolderNameCase>& info) { return info.param.label; });

// Chromium's import puts sibling folders of one name together: no two are written alike.
TEST(BookmarkFile, SiblingFoldersNeverShareAName) {
    // A repeated name gets a number: the second "9 tabs" becomes "9 tabs (2)". A name that already
    // ends in such a number gets " (1)" added, even without a twin, as "x (1)" shows. So the
    // window really called "9 tabs (2)" becomes "9 tabs (2) (1)" and can't collide with the
    // made-up name. Names are compared among siblings only: "9 tabs" in the second session stays
    // as it is.
    const std::vector<Value> sessions = {
        record("Work", {window("9 tabs", {tab("A", "https://a.org/")}), window("9 tabs", {}), window("x (1)", {}),
                        window("9 tabs (2)", {})}),
        record("Work", {window("9 tabs", {})}),
        record("Work (2)", {}),
    };
    const std::string text = renderExportText(ExportStyle::Bookmarks, sessions);
    std::vector<std::string> folders;
    // Collects the text between the H3 tags in file order. The 4 is the length of "<H3>": with the
    // tag at 10 and "</H3>" at 18, the name starts at 14 and has 18 - 10 - 4 = 4 characters.
    // Searching on from at + 1 keeps the loop from finding the same tag again.
    for (std::size_t at = text.find("<H3>"); at != std::string::npos; at = text.find("<H3>", at + 1))
        folders.push_back(text.substr(at + 4, text.find("</H3>", at) - at - 4));
    // The list is flat, with each folder ahead of the ones inside it. The first entry is the top
    // folder, then come the sessions, each followed by its windows.
    EXPECT_EQ(folders, (std::vector<std::string>{"Pellora sessions", "Work", "9 tabs", "9 tabs (2)", "x (1) (1)",
                                                 "9 tabs (2) (1)", "Work (2)", "9 tabs", "Work (2) (1)"}));
}

// A browser window's tab groups are folders among its links, in their places.
TEST(BookmarkFile, TabGroupsAreFoldersInTheirBrowserWindowsFolder) {
    // The number passed first ties parts to one browser window: the five parts with 1 share a
    // folder and the part with 2 gets its own. The window without a number stays a folder under
    // its own title.
    const Value grouped = record(
        "S", {window("alone", {tab("Z", "https://z.org/")}), windowPart(1, {tab("A", "https://a.org/")}),
              groupPart(1, "Work & play", "blue", true, {tab("B", "https://b.org/"), tab("C", "https://c.org/")}),
              groupPart(1, "", "red", false, {tab("D", "https://d.org/")}),
              groupPart(1, "Work & play", "", false, {}), windowPart(1, {tab("E", "https://e.org/")}),
              groupPart(2, "", "", false, {tab("F", "https://f.org/")})});
    // A numbered browser window is named by its tabs, those in groups included: A, B, C, D and E
    // make "5 tabs". The links A and E keep their places before and after the groups. A group
    // without a name is called by its colour, "red group", or plain "tab group" if it has none.
    // The second "Work & play" is numbered although it is empty, and links in groups sit one level
    // deeper.
    EXPECT_EQ(folderOf(grouped), "        <DT><H3>S</H3>\n"
                                 "        <DL><p>\n"
                                 "            <DT><H3>alone</H3>\n"
                                 "            <DL><p>\n"
                                 "                <DT><A HREF=\"https://z.org/\">Z</A>\n"
                                 "            </DL><p>\n"
                                 "            <DT><H3>5 tabs</H3>\n"
                                 "            <DL><p>\n"
                                 "                <DT><A HREF=\"https://a.org/\">A</A>\n"
                                 "                <DT><H3>Work &amp; play</H3>\n"
                                 "                <DL><p>\n"
                                 "                    <DT><A HREF=\"https://b.org/\">B</A>\n"
                                 "                    <DT><A HREF=\"https://c.org/\">C</A>\n"
                                 "                </DL><p>\n"
                                 "                <DT><H3>red group</H3>\n"
                                 "                <DL><p>\n"
                                 "                    <DT><A HREF=\"https://d.org/\">D</A>\n"
                                 "                </DL><p>\n"
                                 "                <DT><H3>Work &amp; play (2)</H3>\n"
                                 "                <DL><p>\n"
                                 "                </DL><p>\n"
                                 "                <DT><A HREF=\"https://e.org/\">E</A>\n"
                                 "            </DL><p>\n"
                                 "            <DT><H3>1 tab</H3>\n"
                                 "            <DL><p>\n"
                                 "                <DT><H3>tab group</H3>\n"
                                 "                <DL><p>\n"
                                 "                    <DT><A HREF=\"https://f.org/\">F</A>\n"
                                 "                </DL><p>\n"
                                 "            </DL><p>\n"
                                 "        </DL><p>\n");
}

// The list of windows is taken whole or not at all: in the last row of the table a good window
// stands beside a text, and neither gives a folder. The session folder itself is still written, so
// the record is not lost from the export.
TEST(BookmarkFile, ARecordWithoutAListOfWindowsIsAnEmptyFolder) {
    const std::string empty = "        <DT><H3>S</H3>\n"
                              "        <DL><p>\n"
                              "        </DL><p>\n";
    // A record holds its windows as JSON text, which is why a real JSON array in that member
    // counts as no list, just like text that is cut off or holds another kind of value.
    const struct {
        const char* label;
        Value record;
    } cases[] = {
        {"no windows", record("S", {})},
        {"no windows member", makeObject({{"name", "S"}})},
        {"windows not text", recordWithWindowsValue("S", Value(json::Array{window("W", {})}))},
        {"windows text not JSON", recordWithWindowsValue("S", "[{\"tabs\":[")},
        {"windows text an object", recordWithWindowsValue("S", R"({"tabs":[{"url":"u"}]})")},
        {"windows text a list of numbers", recordWithWindowsValue("S", "[1,2]")},
        {"windows text a window and a text",
         recordWithWindowsValue("S", R"([{"title":"W","tabs":[{"url":"u"}]},"u"])")},
    };
    for (const auto& c : cases) EXPECT_EQ(folderOf(c.record), empty) << c.label;

    // A window whose tabs are not a list of tab objects is an empty window folder.
    for (const char* windows : {R"([{"title":"W","tabs":"u"}])", R"([{"title":"W","tabs":[{"url":"u"},"v"]}])",
                                R"([{"title":"W"}])"})
        EXPECT_EQ(folderOf(recordWithWindowsValue("S", windows)), oneWindowFolder("")) << windows;
}

}  // namespace
}  // namespace pellora::exporting
