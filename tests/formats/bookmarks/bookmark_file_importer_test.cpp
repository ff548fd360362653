// SPDX-License-Identifier: MIT
// Bookmark files: the rule that makes folders into sessions and windows, our own export
// read back, a file that Firefox wrote, and hostile markup at bounded cost.
#include "formats/bookmarks/bookmark_file_importer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/export_writer.h"
#include "formats/export_styles.h"
#include "formats/input_shapes.h"
#include "import/import_dispatcher.h"
#include "import/import_test_support.h"
#include "import/session_normaliser.h"
#include "json_printing.h"
#include "platform/json_writer.h"
#include "support/json_fixtures.h"
#include "support/session_fixtures.h"

namespace pellora::import {
namespace {

using testing::Collector;
using testing::nameOf;
using testing::ScratchFolder;
using testing::windowsOf;

// A missing or non-text member shows as "<not text>", so an outline tells it apart from an empty
// string, which shows as nothing.
std::string textOf(const json::Value& object, std::string_view key) {
    const json::Value* value = object.find(key);
    return value && value->isString() ? *value->asString() : "<not text>";
}

// How a tab's title is shown: as the record holds it, or as a link shows it (its address
// when the title is missing or empty).
enum class Titles { AsHeld, AsLinkText };

// The records as an outline, a line each: "S name", "  W title", "    T title <url>"; a
// window that is a part of a browser window ends in " @N", a tab group's in " @N group".
std::string outlineOf(const std::vector<SessionRecord>& records, Titles titles = Titles::AsHeld) {
    // The outline is plain text so that a whole import can be compared in one assertion with a
    // readable difference. Names go in unescaped: a line break within a title becomes a line break
    // in the outline, and the expected strings must contain it as well.
    std::string out;
    for (const SessionRecord& record : records) {
        out += "S " + nameOf(record) + "\n";
        for (const json::Value& window : windowsOf(record)) {
            out += "  W " + textOf(window, "title");
            // The value is printed as JSON, so the number 1 appears as " @1". A window without the
            // member gets no suffix, which lets the cases check that an ungrouped window was left
            // whole.
            if (const json::Value* part = window.find("browserWindow")) out += " @" + json::writeCompact(*part);
            if (window.find("tabGroup")) out += " group";
            out += "\n";
            const json::Value* tabs = window.find("tabs");
            // A window without a tab array keeps its own line, so it does not vanish from the
            // comparison.
            if (!tabs || !tabs->isArray()) continue;
            for (const json::Value& tab : *tabs->asArray()) {
                std::string title = textOf(tab, "title");
                // Changes the shown title but not the record, so that a first import can be
                // compared with what its exported links would read back as.
                if (titles == Titles::AsLinkText && (title.empty() || title == "<not text>")) title = textOf(tab, "url");
                out += "    T " + title + " <" + textOf(tab, "url") + ">\n";
            }
        }
    }
    return out;
}

// The parts of an import that the cases compare: whether it succeeded, which sessions came out,
// and how many links were left out.
struct Imported {
    Status status;
    std::string outline;
    std::size_t leftOut = 0;
};

// Runs the importer on text in memory under a given input name. The name matters to the result,
// because links outside any folder can form a session named after it: with the default they appear
// under "S marks".
Imported importText(std::string_view text, std::string_view inputName = "marks") {
    Collector collected;
    const ImportResult result = importNamed(importBookmarkFile, TextBuffer(text), inputName, collected.sink);
    // The outline and the count are taken whatever the status is, so that a failing case can also
    // check that no session was handed over and that its left-out links were still counted.
    Imported imported{result.status, outlineOf(collected.sessions()), result.counts.linksLeftOut};
    return imported;
}

// The heading here is the plain "Bookmarks", with which loose links are named after the input. A
// file with a more telling heading, such as "Bookmarks Menu", gives them that name instead, so
// that case writes its own start and does not use this one.
constexpr std::string_view kDoctype = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n";

std::string file(std::string_view body) { return std::string(kDoctype) + std::string(body); }

// The label names the case in a failure. The count of left-out links defaults to 0 and is compared
// each time, so a case that loses a link without expecting it fails even when its outline fits.
struct RuleCase {
    const char* label;
    std::string body;
    const char* outline;
    std::size_t leftOut = 0;
};

// Outside our own export, a top folder is a session and a folder under it with links of its own is
// a window, however deep: Other > Deep > Deeper with one link gives the session Other with the
// window Deeper. Folders that lead to no link disappear. Inside the "Pellora sessions" folder the
// levels have fixed meanings instead: its folders are sessions, theirs are windows, and both are
// kept when empty.
TEST(BookmarkFile, FoldersBecomeSessionsAndWindowsByTheRule) {
    // The count of 7 comes from two javascript: links, one place: query, an empty address, "#top",
    // "/about" and a drive path; the anchor without HREF is not counted, and " about:blank" is
    // kept with its space. In the tab group case, "5 tabs" is split into stretches: a, then Work
    // with b and c, Work again with d, then e. They share @1, while the window "plain" has no
    // groups and takes no number, so the next grouped window is @2.
    const std::vector<RuleCase> cases = {
        {"OurExportEmptyWindowsAndSessionsKept",
         file("<DL><p><DT><H3>Pellora sessions</H3><DL><p>"
              "<DT><H3>Work</H3><DL><p>"
              "<DT><H3>w1</H3><DL><p><DT><A HREF=\"https://a.org/\">A</A><DT><A HREF=\"https://b.org/\">B</A></DL><p>"
              "<DT><H3>empty</H3><DL><p></DL><p>"
              "<DT><H3>w3</H3><DL><p><DT><A HREF=\"https://c.org/\">C</A></DL><p>"
              "</DL><p>"
              "<DT><H3>No windows</H3><DL><p></DL><p>"
              "</DL><p></DL><p>"),
         "S Work\n  W w1\n    T A <https://a.org/>\n    T B <https://b.org/>\n  W empty\n"
         "  W w3\n    T C <https://c.org/>\nS No windows\n"},
        {"TopFoldersAreSessionsAndFoldersHoldingLinksWindows",
         file("<DL><p><DT><H3 ADD_DATE=\"1\">Toolbar</H3><DL><p>"
              "<DT><A HREF=\"https://t.org/\" ADD_DATE=\"2\" ICON=\"data:x\" TAGS=\"a,b\">T</A>"
              "<DT><H3>News</H3><DL><p><DT><A HREF=\"https://n.org/\">N</A></DL><p>"
              "<DT><H3>Nothing</H3><DL><p><HR></DL><p>"
              "</DL><p>"
              "<DT><H3>Empty top</H3><DL><p><DT><H3>Inner</H3><DL><p></DL><p></DL><p>"
              "<DT><H3>Other</H3><DL><p><DT><H3>Deep</H3><DL><p><DT><H3>Deeper</H3><DL><p>"
              "<DT><A HREF=\"https://d.org/\">D</A></DL><p></DL><p></DL><p>"
              "</DL><p>"),
         "S Toolbar\n  W Toolbar\n    T T <https://t.org/>\n  W News\n    T N <https://n.org/>\n"
         "S Other\n  W Deeper\n    T D <https://d.org/>\n"},
        {"LinksOutsideFoldersComeLastNamedAfterTheInput",
         file("<DL><p><DT><A HREF=\"https://1.org/\">1</A>"
              "<DT><H3>F</H3><DL><p><DT><A HREF=\"https://f.org/\">f</A></DL><p>"
              "<DT><A HREF=\"https://2.org/\">2</A></DL><p>"),
         "S F\n  W F\n    T f <https://f.org/>\nS marks\n  W marks\n    T 1 <https://1.org/>\n    T 2 <https://2.org/>\n"},
        {"AFolderInterruptedByItsSubfolderIsStillOneWindow",
         file("<DL><p><DT><H3>F</H3><DL><p><DT><A HREF=\"https://1.org/\">1</A>"
              "<DT><H3>G</H3><DL><p><DT><A HREF=\"https://g.org/\">g</A>"
              "<DT><H3>K</H3><DL><p><DT><A HREF=\"https://k.org/\">k</A></DL><p>"
              "<DT><A HREF=\"https://g2.org/\">g2</A></DL><p>"
              "<DT><A HREF=\"https://2.org/\">2</A></DL><p></DL><p>"),
         "S F\n  W F\n    T 1 <https://1.org/>\n    T 2 <https://2.org/>\n"
         "  W G\n    T g <https://g.org/>\n    T g2 <https://g2.org/>\n  W K\n    T k <https://k.org/>\n"},
        {"WindowsComeInTheOrderOfTheirFirstLinks",
         file("<DL><p><DT><H3>F</H3><DL><p>"
              "<DT><H3>G</H3><DL><p><DT><A HREF=\"https://g.org/\">g</A></DL><p>"
              "<DT><A HREF=\"https://1.org/\">1</A></DL><p></DL><p>"),
         "S F\n  W G\n    T g <https://g.org/>\n  W F\n    T 1 <https://1.org/>\n"},
        {"LinksDirectlyInOurTopFolderStandOutsideAndSessionLinksMakeItsLastWindow",
         file("<DL><p><DT><H3>Pellora sessions</H3><DL><p><DT><A HREF=\"https://o.org/\">o</A>"
              "<DT><H3>S</H3><DL><p><DT><A HREF=\"https://s.org/\">s</A>"
              "<DT><H3>w</H3><DL><p></DL><p><DT><A HREF=\"https://s2.org/\">s2</A></DL><p>"
              "</DL><p></DL><p>"),
         "S S\n  W w\n  W S\n    T s <https://s.org/>\n    T s2 <https://s2.org/>\nS marks\n  W marks\n    T o <https://o.org/>\n"},
        {"LinksNoTabCanOpenAreCountedAnchorsWithoutHrefAreNot",
         file("<DL><p><DT><H3>F</H3><DL><p><DT><A HREF=\"javascript:alert(1)\">js</A>"
              "<DT><A HREF=\"JavaScript:void(0)\">JS</A><DT><A HREF=\"place:sort=8\">recent</A>"
              "<DT><A NAME=\"x\">anchor</A><DT><A HREF=\"\">no address</A><DT><A HREF=\"#top\">top</A>"
              "<DT><A HREF=\"/about\">about</A><DT><A HREF=\"C:\\notes.txt\">drive</A>"
              "<DT><A HREF=\"https://k.org/\">kept</A><DT><A HREF=\" about:blank\">blank</A></DL><p></DL><p>"),
         "S F\n  W F\n    T kept <https://k.org/>\n    T blank < about:blank>\n", 7},
        {"TitlesAreTheTextAsWritten",
         file("<DL><p><DT><H3> F &amp; G </H3><DL><p>"
              "<DT><A HREF=\"https://a.org/?a=1&amp;b=&quot;2&quot;\"> a&#13;b &lt;c&gt; caf\xC3\xA9 </A>"
              "<DD>a description"
              "<DT><A HREF=\"https://b.org/\"><b>bold</b> and &#x41;</A>"
              "<DT><A HREF=\"https://c.org/\"></A></DL><p></DL><p>"),
         "S  F & G \n  W  F & G \n    T  a\rb <c> caf\xC3\xA9  <https://a.org/?a=1&b=\"2\">\n"
         "    T bold and A <https://b.org/>\n    T  <https://c.org/>\n"},
        {"UnclosedTagsEndAtTheNextItemAndAtTheEnd",
         file("<DL><p><DT><H3>F</H3><DL><p><DT><A HREF=\"https://a.org/\">a"
              "<DT><A HREF=\"https://b.org/\">b</DL><p><DT><H3>G</H3><DL><DT><H3>H"),
         "S F\n  W F\n    T a <https://a.org/>\n    T b <https://b.org/>\n"},
        {"AHeadingWithoutAListIsAnEmptyFolder",
         file("<DL><p><DT><H3>F</H3><DL><p><DT><H3>Empty</H3><DT><A HREF=\"https://a.org/\">a</A>"
              "</DL><p></DL><p>"),
         "S F\n  W F\n    T a <https://a.org/>\n"},
        {"NoDoctypeLowerCaseAndAByteOrderMark",
         "\xEF\xBB\xBF<html><body><dl><dt><h3>f</h3><dl><dt><a href=\"https://a.org/\">a</a></dl></dl></body></html>",
         "S f\n  W f\n    T a <https://a.org/>\n"},
        // Chromium imports our file onto its bookmarks bar, or into "Imported" there when the
        // bar holds bookmarks already; its export then writes the bar as a folder and its other
        // bookmarks outside any folder.
        {"OurTopFolderInsideABrowsersToolbarAndItsOtherBookmarks",
         file("<DL><p><DT><H3 ADD_DATE=\"1\" PERSONAL_TOOLBAR_FOLDER=\"true\">Bookmarks bar</H3><DL><p>"
              "<DT><A HREF=\"https://mine.org/\">mine</A>"
              "<DT><H3>Imported</H3><DL><p><DT><H3>Pellora sessions</H3><DL><p>"
              "<DT><H3>Work</H3><DL><p><DT><H3>2 tabs</H3><DL><p><DT><A HREF=\"https://a.org/\">A</A></DL><p>"
              "<DT><H3>2 tabs (2)</H3><DL><p><DT><A HREF=\"https://b.org/\">B</A></DL><p></DL><p>"
              "<DT><H3>Work (2)</H3><DL><p><DT><H3>w</H3><DL><p><DT><A HREF=\"https://c.org/\">C</A></DL><p></DL><p>"
              "</DL><p></DL><p>"
              "<DT><A HREF=\"https://mine2.org/\">mine 2</A></DL><p>"
              "<DT><A HREF=\"https://other.org/\">other</A>"
              "<DT><H3>Recipes</H3><DL><p><DT><A HREF=\"https://r.org/\">r</A></DL><p></DL><p>"),
         "S Bookmarks bar\n  W Bookmarks bar\n    T mine <https://mine.org/>\n"
         "S Work\n  W 2 tabs\n    T A <https://a.org/>\n  W 2 tabs\n    T B <https://b.org/>\n"
         "S Work\n  W w\n    T C <https://c.org/>\n"
         "S Bookmarks bar\n  W Bookmarks bar\n    T mine 2 <https://mine2.org/>\n"
         "S Recipes\n  W Recipes\n    T r <https://r.org/>\n"
         "S Other bookmarks\n  W Other bookmarks\n    T other <https://other.org/>\n"},
        {"FirefoxWritesItsMenuOutsideAnyFolderUnderItsHeading",
         "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks Menu</H1>\n"
         "<DL><p><DT><A HREF=\"https://menu.org/\">m</A>"
         "<DT><H3 PERSONAL_TOOLBAR_FOLDER=\"true\">Bookmarks Toolbar</H3><DL><p><DT><A HREF=\"https://t.org/\">t</A></DL><p>"
         "<DT><H3 UNFILED_BOOKMARKS_FOLDER=\"true\">Other Bookmarks</H3><DL><p><DT><A HREF=\"https://u.org/\">u</A></DL><p>"
         "</DL><p>",
         "S Bookmarks Toolbar\n  W Bookmarks Toolbar\n    T t <https://t.org/>\n"
         "S Other Bookmarks\n  W Other Bookmarks\n    T u <https://u.org/>\n"
         "S Bookmarks Menu\n  W Bookmarks Menu\n    T m <https://menu.org/>\n"},
        // The first "Pellora sessions" folder is ours; one inside it is a session, one after it a
        // folder as any other. Counts that our export adds to sibling names are taken off in it.
        {"OurTopFolderOnceAndCountsTakenOffInsideIt",
         file("<DL><p><DT><H3>Pellora sessions</H3><DL><p>"
              "<DT><H3>Pellora sessions</H3><DL><p><DT><H3>Chapter (3) (1)</H3><DL><p>"
              "<DT><A HREF=\"https://a.org/\">a</A></DL><p>"
              "<DT><H3>Chapter (3) (2)</H3><DL><p><DT><A HREF=\"https://b.org/\">b</A></DL><p>"
              "<DT><H3>x (y)</H3><DL><p><DT><A HREF=\"https://c.org/\">c</A></DL><p></DL><p>"
              "</DL><p>"
              "<DT><H3>Pellora sessions</H3><DL><p><DT><H3>S (2)</H3><DL><p><DT><H3>w (1)</H3><DL><p>"
              "<DT><A HREF=\"https://d.org/\">d</A></DL><p></DL><p></DL><p></DL><p>"),
         "S Pellora sessions\n  W Chapter (3)\n    T a <https://a.org/>\n  W Chapter (3)\n    T b <https://b.org/>\n"
         "  W x (y)\n    T c <https://c.org/>\n"
         "S Pellora sessions\n  W w (1)\n    T d <https://d.org/>\n"},
        // In our export a folder inside a window folder is a tab group of its browser window:
        // the window's own links are its stretches outside any group, a folder deeper down is
        // part of its group.
        {"FoldersInOurWindowFoldersAreTabGroups",
         file("<DL><p><DT><H3>Pellora sessions</H3><DL><p><DT><H3>S</H3><DL><p>"
              "<DT><H3>plain</H3><DL><p><DT><A HREF=\"https://p.org/\">p</A></DL><p>"
              "<DT><H3>5 tabs</H3><DL><p><DT><A HREF=\"https://a.org/\">a</A>"
              "<DT><H3>Work</H3><DL><p><DT><A HREF=\"https://b.org/\">b</A>"
              "<DT><H3>deeper</H3><DL><p><DT><A HREF=\"https://c.org/\">c</A></DL><p></DL><p>"
              "<DT><H3>Work (2)</H3><DL><p><DT><A HREF=\"https://d.org/\">d</A></DL><p>"
              "<DT><A HREF=\"https://e.org/\">e</A></DL><p>"
              "<DT><H3>groups first</H3><DL><p><DT><H3>blue group</H3><DL><p>"
              "<DT><A HREF=\"https://f.org/\">f</A></DL><p></DL><p>"
              "</DL><p></DL><p></DL><p>"),
         "S S\n  W plain\n    T p <https://p.org/>\n"
         "  W 1 tab @1\n    T a <https://a.org/>\n"
         "  W Work @1 group\n    T b <https://b.org/>\n    T c <https://c.org/>\n"
         "  W Work @1 group\n    T d <https://d.org/>\n"
         "  W 1 tab @1\n    T e <https://e.org/>\n"
         "  W blue group @2 group\n    T f <https://f.org/>\n"},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.label);
        const Imported imported = importText(c.body);
        // Stops the whole test at the first case that fails to import, since an outline would say
        // nothing more; the two comparisons after it are not fatal and let the later cases run.
        ASSERT_TRUE(imported.status) << imported.status.reason();
        EXPECT_EQ(imported.outline, c.outline);
        EXPECT_EQ(imported.leftOut, c.leftOut);
    }
}

// A page without the bookmark file's doctype or lists is no bookmark file; a bookmark file
// without a link kept has no links.
TEST(BookmarkFile, APageWithoutBookmarksFails) {
    // Two refusals are told apart. This one means that neither the doctype nor a definition list
    // with items was found; "no links found" means that the file did count as a bookmark file but
    // kept no link.
    constexpr const char* kNoList = "not a bookmark file: no bookmark list found";
    // The web page has links in a <ul>, which is no bookmark list, so it gets the first reason.
    // The glossary has a <dl> with an item and passes as a bookmark file, yet its relative link
    // cannot be opened, so it ends in "no links found" with 1 left out. Sessions without tabs,
    // which are kept beside others that have some, do not make a file succeed on their own.
    const struct {
        const char* label;
        std::string text;
        const char* reason;
        std::size_t leftOut;
    } cases[] = {
        {"Empty", "", kNoList, 0},
        {"NotMarkup", "just some text", kNoList, 0},
        {"AWebPage",
         "<!DOCTYPE html><html><head><title>Home</title></head><body><a href=\"#top\">top</a>"
         "<ul><li><a href=\"/about\">About</a><li><a href=\"https://a.org/\">A</a></ul></body></html>",
         kNoList, 0},
        {"AnItemOutsideAList", "<html><dt><a href=\"https://a.org/\">a</a></dt></html>", kNoList, 0},
        {"DoctypeAlone", file(""), "no links found", 0},
        {"FoldersOnly", file("<DL><p><DT><H3>F</H3><DL><p></DL><p></DL><p>"), "no links found", 0},
        {"OurExportOfSessionsWithoutTabs",
         file("<DL><p><DT><H3>Pellora sessions</H3><DL><p><DT><H3>S</H3><DL><p><DT><H3>w</H3><DL><p></DL><p>"
              "</DL><p></DL><p></DL><p>"),
         "no links found", 0},
        {"OnlyBookmarklets", file("<DL><p><DT><A HREF=\"javascript:x\">x</A><DT><A HREF=\"place:y\">y</A></DL>"),
         "no links found", 2},
        {"AGlossaryOfRelativeLinks", "<html><dl><dt><a href=\"intro.html\">Intro</a><dd>the start</dl></html>",
         "no links found", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const Imported imported = importText(c.text);
        ASSERT_FALSE(imported.status);
        EXPECT_EQ(imported.status.reason(), c.reason);
        // Both reasons are of the same kind: the input could be read but is not accepted.
        EXPECT_EQ(imported.status.kind(), ErrorKind::Refused);
        EXPECT_EQ(imported.outline, "");
        // The count is reported on failure too: the file with just a javascript: and a place: link
        // fails with 2 left out.
        EXPECT_EQ(imported.leftOut, c.leftOut);
    }
}

// What browsers exported before UTF-8 was the rule declares its character set in a <META>
// (Internet Explorer's and old Netscape's exports: CONTENT="text/html; charset=windows-1252"
// or ISO-8859-1); the file is read in it. A file that declares none, or UTF-8, must be UTF-8.
TEST(BookmarkFile, TheDeclaredCharacterSetIsHonoured) {
    // Builds its own start of a file because the <META> has to stand before the title and the
    // first folder name, and the common start has no place for it.
    const auto declaring = [](std::string_view meta, std::string_view body) {
        return "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n" + std::string(meta) + "\n<TITLE>Bookmarks</TITLE>\n<DL><p>" +
               std::string(body) + "</DL><p>\n";
    };
    // The byte 0xE9 is the same letter in Latin-1 and windows-1252, but 0x80, 0x93 and 0x94 are
    // the euro sign and curly quotes in windows-1252 alone, so these are what shows how a file
    // declared as ISO-8859-1 was decoded. None of them is valid UTF-8 where it stands. When
    // editing, note that a hex escape in C++ takes in each hex digit that follows: a letter from a
    // to f right after one would become part of it.
    const std::string legacyLink = "<DT><H3>Caf\xE9</H3><DL><p><DT><A HREF=\"https://a.org/\">\x93quoted\x94 \x80</A></DL><p>";
    const std::string utf8Link = "<DT><H3>Caf\xC3\xA9</H3><DL><p><DT><A HREF=\"https://a.org/\">a</A></DL><p>";
    // The expected text is UTF-8 whatever the input's character set was, since the importer
    // converts before it builds records.
    constexpr const char* kLegacyOutline = "S Caf\xC3\xA9\n  W Caf\xC3\xA9\n    T \xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x82\xAC <https://a.org/>\n";
    constexpr const char* kUtf8Outline = "S Caf\xC3\xA9\n  W Caf\xC3\xA9\n    T a <https://a.org/>\n";
    // The third member is read in two ways: as the outline when the import is expected to succeed,
    // and as the failure's reason when the last member is false.
    const struct {
        const char* label;
        std::string text;
        const char* outlineOrReason;
        bool imported = true;
    } cases[] = {
        {"Windows1252", declaring("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1252\">", legacyLink), kLegacyOutline},
        // Browsers read Latin-1's 0x80 to 0x9F as windows-1252 does.
        {"Latin1", declaring("<meta http-equiv=content-type content='text/html;charset=ISO-8859-1'>", legacyLink), kLegacyOutline},
        {"MetaCharset", declaring("<meta charset=\"cp1252\">", legacyLink), kLegacyOutline},
        {"Utf8Declared", declaring("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">", utf8Link), kUtf8Outline},
        {"NoneDeclared", declaring("", utf8Link), kUtf8Outline},
        // A byte order mark says UTF-8 whatever the file declares; UTF-16 declared in ASCII cannot be.
        {"ByteOrderMarkWins", "\xEF\xBB\xBF" + declaring("<meta charset=\"windows-1252\">", utf8Link), kUtf8Outline},
        {"Utf16Declared", declaring("<meta charset=\"utf-16\">", utf8Link), kUtf8Outline},
        // Only a <meta> tag declares, and not inside a comment.
        {"InAComment", declaring("<!-- <meta charset=\"windows-1252\"> -->", utf8Link), kUtf8Outline},
        {"InText", declaring("<TITLE>charset=windows-1252</TITLE>", utf8Link), kUtf8Outline},
        {"NoneDeclaredNotUtf8", declaring("", legacyLink), "not valid UTF-8 text", false},
        {"Utf8DeclaredNotUtf8", declaring("<meta charset=\"utf-8\">", legacyLink), "not valid UTF-8 text", false},
        {"UnknownCharset", declaring("<meta charset=\"klingon-7\">", legacyLink),
         "the bookmark file declares a character set that cannot be read (klingon-7)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const Imported imported = importText(c.text);
        if (!c.imported) {
            ASSERT_FALSE(imported.status);
            EXPECT_EQ(imported.status.reason(), c.outlineOrReason);
            // The expected kind follows from the reason. Bytes that are not valid UTF-8 make the
            // file unreadable, while a character set that is not known is a refusal of a file that
            // could be looked at.
            EXPECT_EQ(imported.status.kind(), std::string_view(c.outlineOrReason).starts_with("not valid")
                                                  ? ErrorKind::Unreadable
                                                  : ErrorKind::Refused);
            // A failed case has no outline to compare, and its third member holds a reason, so the
            // checks below must not be reached.
            continue;
        }
        ASSERT_TRUE(imported.status) << imported.status.reason();
        EXPECT_EQ(imported.outline, c.outlineOrReason);
    }
}

TEST(BookmarkFile, IsToldByDoctypeOrListsAtItsStart) {
    // The doctype is enough by itself, in either case of letters and after a byte order mark and
    // white space. Without it the text must begin with markup and a list must come before its
    // item: "<dt>before<dl>" and "text <DL><DT>" are both turned down, and so is JSON that merely
    // contains the tags. The case with 5,000 spaces shows that just the start of the input is
    // looked at, so a list far down does not count.
    const struct {
        std::string text;
        bool bookmarks;
    } cases[] = {
        {"<!DOCTYPE NETSCAPE-Bookmark-file-1>", true},
        {"\xEF\xBB\xBF \r\n\t<!doctype netscape-bookmark-file-1>\n<DL>", true},
        {"<html><body><DL><p><DT><A HREF=\"https://a.org/\">a</A></DL>", true},
        {"<dl>\n<dt><h3>f</h3>", true},
        {"<html><body><p>hello</p></body></html>", false},
        {"<dt>before<dl>", false},
        {"text <DL><DT>", false},
        {"[{\"name\":\"<DL><DT>\"}]", false},
        {"<html>" + std::string(5000, ' ') + "<DL><DT>", false},
        {"", false},
    };
    // The text itself serves as the label in a failure message, as these cases have none.
    for (const auto& c : cases) EXPECT_EQ(startsLikeBookmarkFile(c.text), c.bookmarks) << c.text;
}

TEST(BookmarkFile, TheExtensionDecidesAndOtherInputIsReadByContent) {
    ScratchFolder folder("bookmark-dispatch");
    const std::string marks = file("<DL><p><DT><A HREF=\"https://a.org/\">a</A></DL>");
    // Both extensions lead to the same importer, and the session for the loose link takes the
    // file's name without its extension, "saved".
    for (const char* name : {"saved.html", "saved.htm"}) {
        Collector collected;
        ASSERT_TRUE(importFile(folder.write(name, marks), collected.sink));
        EXPECT_EQ(outlineOf(collected.sessions()), "S saved\n  W saved\n    T a <https://a.org/>\n");
    }
    // A file named .html is a bookmark file whatever it holds.
    Collector json;
    // The content is a well-formed session record, which would import under another name, so the
    // failure shows that the extension was decisive. The reason is the bookmark importer's own,
    // not a complaint about JSON.
    const Status refused = importFile(folder.write("records.html", "[{\"name\":\"x\",\"windows\":\"[]\"}]"), json.sink).status;
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.reason(), "not a bookmark file: no bookmark list found");
    // A file of another name is told by its content, as standard input is; one in a legacy
    // character set too, which is not UTF-8 text.
    Collector renamed;
    // Here the declaration stands before the doctype, after an empty line, and the file must still
    // be recognised. The lone byte 0xE9 is not valid UTF-8, so a check of the encoding before the
    // check for a bookmark file would turn it away. The second link follows the closing </DL> and
    // is read all the same, into the same window.
    ASSERT_TRUE(importFile(folder.write("saved.txt", "\n<META charset=windows-1252>" + marks + "<DT><A HREF=\"https://b.org/\">\xE9</A>"),
                           renamed.sink));
    EXPECT_EQ(outlineOf(renamed.sessions()), "S saved\n  W saved\n    T a <https://a.org/>\n    T \xC3\xA9 <https://b.org/>\n");

    Collector piped;
    // Unnamed input must not show the name of the file it came from: the session is called
    // "standard input", not "stdin-copy".
    ASSERT_TRUE(importFile(folder.write("stdin-copy", marks), piped.sink, {Naming::Unnamed}));
    EXPECT_EQ(outlineOf(piped.sessions()), "S standard input\n  W standard input\n    T a <https://a.org/>\n");
}

// ---- our own export, read back ------------------------------------------------------------

using json::Value;

// The title is a JSON value so that a test can leave it null, while the address is text in each
// record made here.
Value tabRecord(Value title, std::string url) { return makeTabRecord(std::move(title), Value(std::move(url))); }

Value windowRecord(Value title, json::Array tabs) {
    return json::makeObject({{"title", std::move(title)}, {"uuid", "U"}, {"tabs", Value(std::move(tabs))}});
}

// The windows go in as JSON text inside a string, which is the form a record keeps them in and the
// export reads.
Value sessionRecord(Value name, json::Array windows) {
    return json::makeObject({{"name", std::move(name)}, {"windows", json::writeCompact(Value(std::move(windows)))}});
}

// Awkward texts everywhere, empty windows, a session without windows, names that are
// missing or blank (written "Session N"/"Window N") and a tab without a title (its address).
std::vector<Value> awkwardSessions() {
    // Each text targets a step that could alter it: markup characters and a literal "&amp;" need
    // escaping, carriage returns, tabs and line feeds are easily normalised by an HTML parser, and
    // outer spaces are easily trimmed. The null and blank names stand second and third, so their
    // counted names are "Session 2" and "Session 3".
    return {
        sessionRecord(" Work & \"play\" <b> ",
                      {windowRecord("caf\xC3\xA9\r\nline two\nthree",
                                    {tabRecord("a & b < c > \"d\"", "https://a.org/?x=1&y=\"2\"<>"),
                                     tabRecord("", "https://no-title.org/"),
                                     tabRecord("\r carriage\r", "https://b.org/ spaced "),
                                     tabRecord("two\nlines\n", "https://e.org/\nfeed\t"),
                                     tabRecord("\xE6\x9D\xB1\xE4\xBA\xAC\t&amp;", "https://\xE6\x9D\xB1.org/%20")}),
                       windowRecord("empty", {}), windowRecord(Value(nullptr), {tabRecord("t", "https://c.org/")})}),
        sessionRecord(Value(nullptr), {}),
        sessionRecord("   ", {windowRecord("  ", {tabRecord(" ", "https://d.org/")})}),
        sessionRecord("no windows", {}),
    };
}

TEST(BookmarkFile, OurExportReadsBackToTheSameSessionsAndText) {
    const std::string first = exporting::renderExportText(exporting::ExportStyle::Bookmarks, awkwardSessions());
    Collector collected;
    const ImportResult result = importNamed(importBookmarkFile, TextBuffer(first), "export", collected.sink);
    const Status& imported = result.status;
    ASSERT_TRUE(imported) << imported.reason();
    // Exporting the imported sessions again must give the same bytes. The names "Session 2" and
    // "Window 3" were made up by the first export; by now they are real names in the records, and
    // writing them again changes nothing.
    EXPECT_EQ(exporting::renderExportText(exporting::ExportStyle::Bookmarks, collected.sessions()), first);
    // Needed beside the comparison of bytes, which would also pass if the export dropped something
    // both times. The outline pins the text itself: "\r\n" stays two characters, the blank title "
    // " stays a space, and the empty title has become its address.
    EXPECT_EQ(outlineOf(collected.sessions()),
              "S  Work & \"play\" <b> \n"
              "  W caf\xC3\xA9\r\nline two\nthree\n"
              "    T a & b < c > \"d\" <https://a.org/?x=1&y=\"2\"<>>\n"
              "    T https://no-title.org/ <https://no-title.org/>\n"
              "    T \r carriage\r <https://b.org/ spaced >\n"
              "    T two\nlines\n <https://e.org/\nfeed\t>\n"
              "    T \xE6\x9D\xB1\xE4\xBA\xAC\t&amp; <https://\xE6\x9D\xB1.org/%20>\n"
              "  W empty\n"
              "  W Window 3\n    T t <https://c.org/>\n"
              "S Session 2\n"
              "S Session 3\n  W Window 1\n    T   <https://d.org/>\n"
              "S no windows\n");
    EXPECT_EQ(result.counts.linksLeftOut, 0u);
}

TEST(BookmarkFile, EveryFixtureSessionFileReadsBackFromItsBookmarksExport) {
    constexpr const char* kSessions =
        R"([{"name":"Work \"A\" & <B>","windows":{"w1":["https://a.org/x?q=\"1\"&r=<2>","https://b.org/caf\u00e9"],"w2":[]}},)"
        R"({"name":"Empty","windows":{}}])";
    // The same sessions are written as several kinds of session file, and each goes from file to
    // records, to a bookmarks export, and back to records. A loss can thus be traced to one format
    // by its label.
    for (const pellora::testing::SessionFile& shape : pellora::testing::sessionFilesOf(kSessions)) {
        SCOPED_TRACE(shape.label);
        // A new folder for each round, so that no file of an earlier format lies beside the ones
        // being read.
        ScratchFolder folder("bookmark-round-trip");
        Collector first;
        ASSERT_TRUE(importFile(folder.write(shape.fileName, shape.bytes), first.sink));
        const std::string exported = exporting::renderExportText(exporting::ExportStyle::Bookmarks, first.sessions());
        Collector second;
        const Status again = importFile(folder.write("export.html", exported), second.sink).status;
        ASSERT_TRUE(again) << again.reason();
        // Tabs without a title come back titled by their address, as their links show them.
        EXPECT_EQ(outlineOf(second.sessions()), outlineOf(first.sessions(), Titles::AsLinkText));
        // The second export would differ if the import had kept the visible text but changed
        // something else that the export writes, such as the order or nesting of folders.
        EXPECT_EQ(exporting::renderExportText(exporting::ExportStyle::Bookmarks, second.sessions()), exported);
    }
}

// ---- a file that Firefox wrote ---------------------------------------------------------------

// tests/data/bookmarks/make-firefox-export.sh made it: Firefox imported our export of three
// sessions with a folder of bookmarklets and a nested folder beside it, then wrote its
// bookmarks out (dates and all, a title's outer spaces trimmed, a non-ASCII address encoded).
TEST(BookmarkFile, AFileFirefoxWroteGivesOurSessionsAndItsFolders) {
    Collector collected;
    // The file is read from the test data folder through the general import, so choosing the
    // importer by its extension is covered as well.
    const ImportResult result =
        importFile(std::filesystem::path(PELLORA_TEST_DATA_DIR) / "bookmarks" / "firefox-esr-export.html", collected.sink);
    const Status& imported = result.status;
    ASSERT_TRUE(imported) << imported.reason();
    // The window "empty" survives because it lies in our own top folder, where empty windows are
    // kept. "Tools" and "Nested" lie outside it and follow the general rule: a top folder with
    // links is a session and a window at once, and a subfolder with a link is a further window of
    // it. The encoded addresses are expected as the file has them, not decoded again.
    EXPECT_EQ(outlineOf(collected.sessions()),
              "S Reading & <research>\n"
              "  W Papers \"2024\"\n"
              "    T arXiv & friends <https://arxiv.org/list/cs.PL/recent?skip=0&show=25>\n"
              "    T https://example.org/no-title <https://example.org/no-title>\n"
              "    T spaced <https://example.org/caf%C3%A9>\n"
              "  W empty\n"
              "S Session 2\n  W Window 1\n    T Caf\xC3\xA9 \xE6\x9D\xB1\xE4\xBA\xAC <https://example.com/%E6%9D%B1%E4%BA%AC>\n"
              "S Shopping\n  W Cart\n    T One <https://shop.example/1>\n    T Two <https://shop.example/2>\n"
              "S Tools\n  W Tools\n    T Tool A <https://tools.example/a>\n  W Nested\n    T Nested link <https://nested.example/>\n");
    EXPECT_EQ(result.counts.linksLeftOut, 3u);  // two bookmarklets and a place: query
}

// ---- hostile markup -------------------------------------------------------------------------

std::string repeated(std::string_view piece, std::size_t times) {
    // Reserves the full length at once, as some callers build several megabytes; with a count of 0
    // the result is empty.
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

TEST(BookmarkFile, DeepNestingIsReadWithoutLosingLinks) {
    // Deep enough that handling each level by a recursive call could use up the stack, while a
    // reader that keeps its own list of open folders gets through.
    constexpr std::size_t kDepth = 100'000;
    // Between the links "top" and "after" lie 100,000 nested folders, and only the innermost holds
    // a link. The closing tags must bring the reader back to exactly the outer folder: one level
    // missed would put "after" into a folder "f" instead of "Top".
    const std::string text = file("<DL><p><DT><H3>Top</H3><DL><p><DT><A HREF=\"https://top.org/\">top</A>" +
                                  repeated("<DT><H3>f</H3><DL><p>", kDepth) + "<DT><A HREF=\"https://deep.org/\">deep</A>" +
                                  repeated("</DL><p>", kDepth) + "<DT><A HREF=\"https://after.org/\">after</A></DL><p></DL>");
    const Imported imported = importText(text);
    ASSERT_TRUE(imported.status) << imported.status.reason();
    // "Top" is a single window with both links although the nested folders interrupt it, and it
    // comes first because its first link comes before the deep one. The folders between have no
    // links and leave no trace.
    EXPECT_EQ(imported.outline, "S Top\n  W Top\n    T top <https://top.org/>\n    T after <https://after.org/>\n"
                                "  W f\n    T deep <https://deep.org/>\n");
}

TEST(BookmarkFile, UnclosedListsAndStrayEndTagsAreReadOn) {
    constexpr std::size_t kCount = 100'000;
    // No list is ever closed, so the end of the input has to close them. The outermost "f" becomes
    // the session and the innermost, which has the link, its one window.
    const std::string unclosed = file(repeated("<DL><DT><H3>f</H3>", kCount) + "<DT><A HREF=\"https://a.org/\">a</A>");
    const Imported deep = importText(unclosed);
    ASSERT_TRUE(deep.status) << deep.status.reason();
    EXPECT_EQ(deep.outline, "S f\n  W f\n    T a <https://a.org/>\n");

    // These 300,000 end tags match no open element. They stand just two lists deep, so looking for
    // their start costs little each time, and they must be skipped without closing the folder F
    // that the link belongs to.
    const std::string stray = file("<DL><p><DT><H3>F</H3><DL><p>" + repeated("</A></H3></B>", kCount) +
                                   "<DT><A HREF=\"https://a.org/\">a</A></DL></DL>");
    const Imported strayEnds = importText(stray);
    ASSERT_TRUE(strayEnds.status) << strayEnds.status.reason();
    EXPECT_EQ(strayEnds.outline, "S F\n  W F\n    T a <https://a.org/>\n");
}

// libxml2 looks through every open element for each of these: deep in nested lists they are
// refused once they have cost a bounded amount, rather than read at the square of the size.
TEST(BookmarkFile, DeepMarkupThatLibxmlWouldSearchOverAndOverIsRefused) {
    // The cost is the product of depth and errors: 20,000 broken tags, each searched for through
    // at least 30,000 open elements, come to 600 million steps or more. The input itself stays
    // small, so a limit on its size would not catch it.
    constexpr std::size_t kDepth = 30'000;
    const std::string deep = "<DL><p><DT><H3>T</H3><DL><p>" + repeated("<DT><H3>f</H3><DL><p>", kDepth);
    // The text after the broken tags is well formed and ends in a link, so without the refusal the
    // import would succeed. The failure can therefore come from the broken tags alone.
    const std::string closed = "<DT><A HREF=\"https://deep.org/\">deep</A>" + repeated("</DL><p>", kDepth) + "</DL></DL>";
    // Both ways into the costly search are tried: end tags without a start, and a second <body>.
    // The latter is given in both cases of letters, since HTML tag names do not depend on case.
    for (std::string_view broken : {"</A>", "</H3>", "<body>", "<BODY>"}) {
        SCOPED_TRACE(broken);
        const Imported imported = importText(file(deep + repeated(broken, 20'000) + closed));
        ASSERT_FALSE(imported.status);
        EXPECT_EQ(imported.status.reason(), "the bookmark file's markup is too broken to read: end tags without start "
                                            "tags, or misplaced <body> tags, deep inside nested elements");
    }
    // The same errors near the top cost little and are read past.
    const Imported shallow = importText(file("<DL><p><DT><H3>T</H3><DL><p>" + repeated("</A><body>", 20'000) +
                                             "<DT><A HREF=\"https://a.org/\">a</A></DL></DL>"));
    // Shows that the refusal depends on the work caused and not on the number of errors: 40,000
    // misplaced tags, twice as many as in each refused input, are accepted two lists deep.
    ASSERT_TRUE(shallow.status) << shallow.status.reason();
    EXPECT_EQ(shallow.outline, "S T\n  W T\n    T a <https://a.org/>\n");
}

// The file is fed to libxml2 in pieces that end after a '>': one inside a quoted address
// must not cut a link in two or lose one.
TEST(BookmarkFile, LinksAcrossTheParsersPiecesAreReadWhole) {
    // At roughly 66 bytes a link this is about 2.6 MB, enough to be fed in many pieces. Each link
    // has a '>' in its address, its icon and its text, so a piece can end at any of these places.
    // The running number in the address and the title shows which link was read.
    constexpr std::size_t kLinks = 40'000;
    std::string links;
    for (std::size_t i = 0; i < kLinks; ++i)
        links += "<DT><A HREF=\"https://a.org/?q=a>b&n=" + std::to_string(i) + "\" ICON=\"x>y\">t>" + std::to_string(i) + "</A>\n";
    Collector collected;
    ASSERT_TRUE(importNamed(importBookmarkFile, TextBuffer(file("<DL><p><DT><H3>F</H3><DL><p>" + links + "</DL></DL>")), "m", collected.sink));
    ASSERT_EQ(collected.sessions().size(), 1u);
    // The windows are parsed out of the record into this local array, and the reference to the
    // tabs below leads into it, so it has to stay alive until the last check.
    const json::Array windows = windowsOf(collected.sessions()[0]);
    ASSERT_EQ(windows.size(), 1u);
    const json::Array& tabs = *windows[0].find("tabs")->asArray();
    // Comparing the number of tabs finds a link that was lost or cut in two anywhere in the file.
    // It is fatal because the loop below indexes up to that number.
    ASSERT_EQ(tabs.size(), kLinks);
    // A step of 997 looks at 41 links spread over the whole file. A link swallowed or split before
    // one of them would shift the numbers and show up here too.
    for (std::size_t i = 0; i < kLinks; i += 997) {
        EXPECT_EQ(textOf(tabs[i], "url"), "https://a.org/?q=a>b&n=" + std::to_string(i));
        EXPECT_EQ(textOf(tabs[i], "title"), "t>" + std::to_string(i));
    }
}

TEST(BookmarkFile, ALinkOfTenMegabytesIsReadWhole) {
    // 10 << 20 is 10,485,760 bytes, a little more than the 10,000,000 that libxml2 allows a single
    // text by default. The address and the title are both that long, so an attribute value and a
    // text node are tested alike.
    const std::string url = "https://long.org/" + std::string(10 << 20, 'u');
    const std::string title(10 << 20, 't');
    Collector collected;
    const std::string text = file("<DL><p><DT><H3>F</H3><DL><p><DT><A HREF=\"" + url + "\">" + title +
                                  "</A><DT><A HREF=\"https://next.org/\">next</A></DL></DL>");
    ASSERT_TRUE(importNamed(importBookmarkFile, TextBuffer(text), "marks", collected.sink));
    ASSERT_EQ(collected.sessions().size(), 1u);
    const json::Array windows = windowsOf(collected.sessions()[0]);
    ASSERT_EQ(windows.size(), 1u);
    const json::Array& tabs = *windows[0].find("tabs")->asArray();
    // Two tabs, not one: the parser has to carry on after the long link and not end the file
    // there.
    ASSERT_EQ(tabs.size(), 2u);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both strings on failure, some 20
    // MB of output.
    EXPECT_TRUE(textOf(tabs[0], "url") == url);
    EXPECT_TRUE(textOf(tabs[0], "title") == title);
    EXPECT_EQ(textOf(tabs[1], "url"), "https://next.org/");
}

}  // namespace
}  // namespace pellora::import
