// SPDX-License-Identifier: MIT
// Markdown outlines: what a heading, a list and a link become; which first lines tell a
// Markdown outline on standard input; where the text is cut into pieces and that every
// cut reads as the whole; the Markdown style's export read back exactly, also after
// pandoc rewrote it; and hostile text read at bounded cost.
#include "formats/markdown/markdown_outline_importer.h"

#include <sys/wait.h>

#include <cstdlib>
#include <limits>
#include <optional>

#include <gtest/gtest.h>

#include "export/export_test_support.h"
#include "export/export_writer.h"
#include "formats/export_styles.h"
#include "formats/input_shapes.h"
#include "formats/markdown/markdown_pieces.h"
#include "import/import_dispatcher.h"
#include "import/import_test_support.h"

namespace pellora::import {
namespace {

namespace fs = std::filesystem;
using json::Value;
using testing::Collector;
using testing::ScratchFolder;
using testing::nameOf;
using testing::windowsOf;

// Feeds Markdown text to the importer and compares the records it delivers with a one-line
// outline, so that a whole session tree can be checked as a string. The outline tables run at
// several piece sizes, because cutting the text must not change the result; the cutter and the
// check that permits cutting are also tested alone. For the round trip, fixtures become records,
// the records become an export, and the export is read again and compared with an outline built
// from the fixtures. The last tests read very deep or very long input, where finishing with the
// right status is most of what is checked.
constexpr std::size_t kWhole = std::numeric_limits<std::size_t>::max();

// A missing member and one that is no string both give the marker, so a malformed record shows up
// as a readable difference in the outline instead of a null dereference.
std::string textMember(const Value& object, std::string_view key) {
    const Value* member = object.find(key);
    return member && member->isString() ? *member->asString() : "<not text>";
}

// The records as "name{title[text <address>, ...], ...}", sessions joined by " | "; a window
// that is a part of a browser window has " @N" after its title, a tab group " @N group".
std::string outlineOf(const std::vector<SessionRecord>& records) {
    // The text built so far also decides the separator between sessions: each record adds at least
    // its braces, so the text is non-empty after the first one even if that session's name is
    // empty.
    std::string out;
    for (const SessionRecord& record : records) {
        out += (out.empty() ? "" : " | ") + nameOf(record) + "{";
        bool firstWindow = true;
        for (const Value& window : windowsOf(record)) {
            out += (firstWindow ? "" : ", ") + textMember(window, "title");
            // The part number is written as the JSON value it is, so 0 gives " @0". Windows
            // without the member get no suffix, which lets a case tell an ordinary window from one
            // that was split into parts.
            if (const Value* part = window.find("browserWindow")) out += " @" + json::writeCompact(*part);
            // Only the presence of the group shows here. Its name appears as the window's title,
            // and any other member of the group goes unchecked by these outlines.
            if (window.find("tabGroup")) out += " group";
            out += "[";
            firstWindow = false;
            bool firstTab = true;
            // Each window must hold a "tabs" array, if only an empty one, which prints as "[]".
            for (const Value& tab : *window.find("tabs")->asArray()) {
                out += (firstTab ? "" : ", ") + textMember(tab, "title") + " <" + textMember(tab, "url") + ">";
                firstTab = false;
            }
            out += "]";
        }
        out += "}";
    }
    return out;
}

// What one call to the importer left behind. The outline is filled in on failure too, so a test
// can check that a refused text delivered no records.
struct Read {
    Status status;
    std::string outline;
    std::size_t leftOut = 0;
};

Read readOutline(std::string_view text, std::size_t pieceBytes = kMarkdownPieceBytes) {
    Collector collector;
    // "notes" stands in for the input's name. It appears in an outline only where links or windows
    // come before the first session heading, as in "notes{1 tab[...]}".
    ImportContext context{collector.sink, "notes"};
    Status status = readMarkdownOutline(text, context, pieceBytes);
    // The count is read from the context after the call, since the importer reports left-out links
    // there and not through its status.
    return {std::move(status), outlineOf(collector.sessions()), context.counts.linksLeftOut};
}

// A case that sets no count expects zero, so it also checks that nothing was counted. Links in
// prose, for example, are dropped without being counted, while a "#fragment" link in a list item
// is.
struct OutlineCase {
    const char* label;
    std::string markdown;
    std::string outline;  // what the records hold (outlineOf)
    std::size_t leftOut = 0;
};

// A window is titled by its heading, or by its number of tabs if it has none. Once it holds a tab
// group it becomes parts that share a number, and its ungrouped tabs go to parts titled by their
// count: "## W", a tab, "### G", a tab gives "1 tab @0[...], G @0 group[...]", and W itself is
// gone. Only windows with groups use up a number, so in GroupsBeforeAnyTabOfTheirWindow the groups
// get @0 and @1 and Y gets none. A break matters only after a group: the "***" under X starts no
// new part.
const std::vector<OutlineCase> kOutlineCases = {
    {"SessionsWindowsAndTabs",
     "# Work\n\n## Mail\n\n- [Inbox](https://mail.example/)\n- [Sent](https://mail.example/sent)\n\n## Empty\n\n"
     "# Home\n\n## News\n\n* [Paper](https://news.example/)\n",
     "Work{Mail[Inbox <https://mail.example/>, Sent <https://mail.example/sent>], Empty[]} | "
     "Home{News[Paper <https://news.example/>]}"},
    {"LinksBeforeAnyHeadingGoToASessionNamedAfterTheInput",
     "- [a](https://a.example/)\n\n# Later\n\n- [b](https://b.example/)\n",
     "notes{1 tab[a <https://a.example/>]} | Later{1 tab[b <https://b.example/>]}"},
    {"AWindowBeforeAnySession", "## W\n- [a](about:u)\n", "notes{W[a <about:u>]}"},
    {"LinksUnderASessionHeadingGoToAnUntitledWindow",
     "# S\n- [a](about:u)\n- [b](about:v)\n## W\n- [c](about:w)\n", "S{2 tabs[a <about:u>, b <about:v>], W[c <about:w>]}"},
    {"SessionsAndWindowsWithoutLinksAreKept", "# A\n# B\n## W\n## X\n- [a](about:u)\n# C\n",
     "A{} | B{W[], X[a <about:u>]} | C{}"},
    {"UnderlinedHeadings", "Work\n====\n\nMail\n----\n- [a](about:u)\n", "Work{Mail[a <about:u>]}"},
    {"AThirdLevelHeadingIsATabGroupDeeperOnesAreText",
     "# S\n## W\n- [a](about:u)\n### Sub [x](about:y)\n- [b](about:v)\n###### Deep\n- [c](about:w)\n",
     "S{1 tab @0[a <about:u>], Sub x @0 group[b <about:v>, c <about:w>]}"},
    {"GroupsOfAWindowAndABreakBackToItsTabsOutsideThem",
     "# S\n## W\n- [a](about:u)\n### G\n- [b](about:v)\n### H\n- [c](about:w)\n\n---\n- [d](about:x)\n## X\n- [e](about:y)\n***\n- [f](about:z)\n",
     "S{1 tab @0[a <about:u>], G @0 group[b <about:v>], H @0 group[c <about:w>], 1 tab @0[d <about:x>], X[e <about:y>, f <about:z>]}"},
    {"GroupsBeforeAnyTabOfTheirWindow", "# S\n### G\n- [a](about:u)\n## W\n### H\n- [b](about:v)\n## Y\n- [c](about:w)\n",
     "S{G @0 group[a <about:u>], H @1 group[b <about:v>], Y[c <about:w>]}"},
    {"EveryLinkInAListItemAtAnyDepth",
     "# S\n1. [a](about:u) and [b](about:v)\n2) note: see [c](about:w)\n   - > [d](about:x)\n> - [e](about:y)\n- text\n\n  [f](about:z)\n",
     "S{6 tabs[a <about:u>, b <about:v>, c <about:w>, d <about:x>, e <about:y>, f <about:z>]}"},
    {"LinksOutsideListItemsAreLeftOut",
     "# S [h](about:x)\nSee [p](about:x) in prose.\n> [q](about:x)\n\n- [a](about:u)\n\n![i](about:x)\n", "S h{1 tab[a <about:u>]}"},
    {"AnEscapedAddressInAHeadingIsItsText", "# see https\\://a.org/x\\_y\n- [a](about:u)\n",
     "see https://a.org/x_y{1 tab[a <about:u>]}"},
    {"Autolinks", "- <https://a.example/?q=1>\n- <me@mail.example>\n",
     "notes{2 tabs[https://a.example/?q=1 <https://a.example/?q=1>, me@mail.example <mailto:me@mail.example>]}"},
    // GitHub's autolinks: bare addresses in list items are links too.
    {"BareAddressesInListItems",
     "- https://a.example/x?q=1.\n- see www.b.example/p, and [c](about:w)\n  - nested https://d.example/\n\n"
     "Prose https://e.example/ is not a tab.\n",
     "notes{4 tabs[https://a.example/x?q=1 <https://a.example/x?q=1>, www.b.example/p <http://www.b.example/p>, "
     "c <about:w>, https://d.example/ <https://d.example/>]}"},
    {"LinksInTables",
     "# S\n## W\n| Name | Link |\n|:-----|------|\n| [a](about:u) \\| x | https://b.example/ |\n| `c` | <https://c.example/> [d](about:v) |\n"
     "- [e](about:w)\n",
     "S{W[a <about:u>, https://b.example/ <https://b.example/>, https://c.example/ <https://c.example/>, d <about:v>, e <about:w>]}"},
    {"FrontMatterIsSkipped", "---\ntitle: Links\ntags: [a, b]\n---\n# S\n- [a](about:u)\n", "S{1 tab[a <about:u>]}"},
    {"FrontMatterEndingWithDots", "\xEF\xBB\xBF---\ntitle: x\n...\n- [a](about:u)\n", "notes{1 tab[a <about:u>]}"},
    {"ABreakAndABlankLineAtTheStartAreNoFrontMatter", "---\n\n## W\n- [a](about:u)\n---\n## X\n- [b](about:v)\n",
     "notes{W[a <about:u>], X[b <about:v>]}"},
    {"FrontMatterNotClosedIsText", "---\ntitle: x\n- [a](about:u)\n", "notes{1 tab[a <about:u>]}"},
    // A table of contents links to the headings of its own page; bookmarklets open nothing.
    {"FragmentsAndBookmarkletsAreLeftOutAndCounted",
     "- [Applications](#applications)\n  - [Editors](#editors)\n- [a](about:u)\n- [js](javascript:void(0))\n",
     "notes{1 tab[a <about:u>]}", 3},
    {"HeadingTextAsRendered", "# \\*Work\\* &amp; *it* `co de` &#10;x &lt;b&gt; <b>tag</b> [l](about:u)\n- [a](about:u)\n",
     "*Work* & it co de \nx <b> tag l{1 tab[a <about:u>]}"},
    {"LinkTextAsPlainText",
     "- [*em* `c` ![alt *x*](i.png) <i>h</i> \\[e\\] &quot;](about:u \"a link title\")\n"
     "- [soft\nbreak  \nhard](about:v)\n- [](about:w)\n- [ spaced ](about:x)\n",
     "notes{4 tabs[em c alt x h [e] \" <about:u>, soft break\nhard <about:v>,  <about:w>,  spaced  <about:x>]}"},
    // The references the Markdown style writes for control characters: CommonMark reads "&#0;"
    // as U+FFFD, the others as the character itself.
    {"ControlCharacterReferences", "# N&#0;a&#1;b\n- [t&#0;&#2;&#127;](<https://a.org/&#0;>)\n",
     "N\xEF\xBF\xBD" "a\x01" "b{1 tab[t\xEF\xBF\xBD\x02\x7f <https://a.org/\xEF\xBF\xBD>]}"},
    {"AddressesDecoded", "- [a](<about:b c\\>d&amp;e>)\n- [f](https://x.example/%20&#x41;\\))\n",
     "notes{2 tabs[a <about:b c>d&e>, f <https://x.example/%20A)>]}"},
    {"ReferenceLinksAnywhereInTheText",
     "# S\n- [a][r]\n- [b]\n# T\n- [c][r]\n\n[r]: https://r.example/\n[b]: https://b.example/\n",
     "S{2 tabs[a <https://r.example/>, b <https://b.example/>]} | T{1 tab[c <https://r.example/>]}"},
    {"ReferenceDefinitionInsideAListItemAndAQuote",
     "# S\n- [a][r]\n# T\n- [b][q]\n\n- [r]: https://r.example/\n> [q]:\n> https://q.example/\n",
     "S{1 tab[a <https://r.example/>]} | T{1 tab[b <https://q.example/>]}"},
    {"AHeadingLineInsideFencedCode", "# S\n```\n# not a session\n- [a](about:u)\n```\n## W\n- [b](about:v)\n~~~~\n# x\n~~~~\n",
     "S{W[b <about:v>]}"},
    {"AHeadingLineInsideAnHtmlBlock", "# S\n- [a](about:u)\n<!--\n# not a session\n\n- [x](about:y)\n-->\n- [b](about:v)\n",
     "S{2 tabs[a <about:u>, b <about:v>]}"},
    {"HeadingsInsideContainersAreText", "# S\n- # In an item [a](about:u)\n> # In a quote\n- [b](about:v)\n",
     "S{2 tabs[a <about:u>, b <about:v>]}"},
    {"LineEndings", "# S\r\n## W\r\n- [a](about:u)\r# T\r- [b](about:v)\r\n", "S{W[a <about:u>]} | T{1 tab[b <about:v>]}"},
    {"ListItemLinesAndWhatLooksLikeThem",
     "Text\n- [a](about:u)\nmore\n-\n- [b](about:v)\n  - [c](about:w)\n---\n* [d](about:x)\n- - -\n+ [e](about:y)\nx\n- \n  [f](about:z)\n",
     "notes{6 tabs[a <about:u>, b <about:v>, c <about:w>, d <about:x>, e <about:y>, f <about:z>]}"},
    {"AByteOrderMarkBeforeAnHtmlBlock", "\xEF\xBB\xBF<div>\n# x\n</div>\n\n- [a](about:u)\n", "notes{1 tab[a <about:u>]}"},
    {"IndentedOrUnspacedHashesAreNotHeadings", "    # code\n#5 tags\n - [a](about:u)\n", "notes{1 tab[a <about:u>]}"},
};

// Every case reads alike whole, in pieces as small as they come, and at the usual size.
TEST(MarkdownOutline, HeadingsListsAndLinksMakeSessionsWindowsAndTabs) {
    // Cases run in one test under a trace with their label. The ASSERT on the status leaves the
    // whole test, so a refused text also ends the cases after it, while a wrong outline or count
    // lets them continue.
    for (const OutlineCase& c : kOutlineCases) {
        SCOPED_TRACE(c.label);
        // The largest size_t never allows a cut, and a size of 1 cuts at every line where a cut is
        // possible. Equal results at both ends show that the importer carries its open session,
        // window and group across pieces.
        for (const std::size_t pieceBytes : {kWhole, std::size_t{1}, kMarkdownPieceBytes}) {
            const Read read = readOutline(c.markdown, pieceBytes);
            ASSERT_TRUE(read.status) << read.status.reason();
            EXPECT_EQ(read.outline, c.outline) << "pieces of " << pieceBytes;
            EXPECT_EQ(read.leftOut, c.leftOut) << "pieces of " << pieceBytes;
        }
    }
}

// Each text has something that resembles content but yields no tab: headings alone, a link in
// prose, a link inside front matter, a fragment, fenced or indented code, and a link in a
// paragraph beside a reference definition.
TEST(MarkdownOutline, TextWithoutATabIsRefused) {
    for (const std::string text : {"", "\n\n", "# A\n## B\n### C\n", "See [x](https://x.example/) in prose.\n",
                                   "---\n- [a](u)\n---\n", "- [Top](#top)\n",
                                   "# A\n```\n- [a](u)\n```\n", "    - [a](u)\n", "[a](u)\n\n[r]: u\n"}) {
        SCOPED_TRACE(text);
        // With a size of 1, "# A" is a piece of its own, read before it is known whether any link
        // follows. The refusal must still come without a record for that heading.
        for (const std::size_t pieceBytes : {kWhole, std::size_t{1}}) {
            const Read read = readOutline(text, pieceBytes);
            ASSERT_FALSE(read.status);
            EXPECT_EQ(read.status.reason(), "no links found");
            // An empty outline means that no session was delivered, as even a session without
            // windows would print its name and "{}".
            EXPECT_EQ(read.outline, "");
        }
    }
}

// A project's README holds links that no tab opens, relative to its repository or page.
TEST(MarkdownOutline, LinksNoTabCanOpenAreLeftOutAndCounted) {
    // Of the seven list links only the home page is kept. The six counted ones are INSTALL.md,
    // #usage, the javascript: address, the empty address, "/" and the drive path, whose "C:" must
    // not pass for a scheme. The badge at the top is outside a list item, so it adds nothing to
    // the count.
    const std::string readme =
        "# pellora\n\n[![build](https://ci.example/badge.svg)](https://ci.example/builds)\n\n"
        "- [Install](INSTALL.md)\n- [Usage](#usage)\n- [Home page](https://pellora.example/)\n"
        "- [Bookmarklet](javascript:void(0))\n- [Nothing]()\n- [Root](/)\n\n## Notes\n\n- [Drive](<C:\\notes.md>)\n";
    const Read read = readOutline(readme);
    ASSERT_TRUE(read.status) << read.status.reason();
    // The "Notes" window stays although its only link was left out: a heading is kept without tabs
    // as long as the text has a tab somewhere.
    EXPECT_EQ(read.outline, "pellora{1 tab[Home page <https://pellora.example/>], Notes[]}");
    EXPECT_EQ(read.leftOut, 6u);

    const Read none = readOutline("# notes\n\n- [Install](INSTALL.md)\n- [Top](#top)\n");
    ASSERT_FALSE(none.status);
    EXPECT_EQ(none.status.reason(), "no links found");
    // The count must be set on refusal as well, so that a caller can tell a text with unusable
    // links from one with none.
    EXPECT_EQ(none.leftOut, 2u);
}

TEST(MarkdownOutline, AFileIsReadByItsExtensionAndNamesItsFirstSession) {
    ScratchFolder folder("markdown");
    for (const char* name : {"Reading list.md", "Reading list.markdown"}) {
        SCOPED_TRACE(name);
        // A fresh collector for each name keeps the records of the first file out of the second
        // comparison.
        Collector collector;
        // Content that other shapes could claim does not matter: the extension decides.
        const Status status = importFile(folder.write(name, "- [{\"sessions\":[]}](https://a.example/)\n"), collector.sink).status;
        ASSERT_TRUE(status) << status.reason();
        // The session takes the file's name without its extension, so both names give "Reading
        // list".
        EXPECT_EQ(outlineOf(collector.sessions()), "Reading list{1 tab[{\"sessions\":[]} <https://a.example/>]}");
    }
}

// The flag is whatever the test using the struct says it is: whether the text starts like an
// outline in one, whether it can be read in pieces in another.
struct FirstLineCase {
    std::string text;
    bool markdown;
};

TEST(MarkdownOutline, IsToldByItsFirstFilledLine) {
    // A byte order mark and blank lines are passed over, then one line decides. A heading needs at
    // most three spaces of indent and one to six hashes followed by a space, a tab or the end. A
    // list marker counts only if a bracket opens its content, so "- text [a](u)" is refused, and a
    // number may not reach ten digits, as CommonMark allows nine. A bare "[a](u)" is no outline,
    // since links count only in list items.
    const std::vector<FirstLineCase> cases = {
        {"# Work\n", true},
        {"\n \t\r\n   ###### Six\n", true},
        {"\xEF\xBB\xBF## W", true},
        {"#", true},
        {"#\tTabbed", true},
        {"- [a](u)\n", true},
        {"* [a](u)", true},
        {"+   [a](u)", true},
        {"12. [a](u)", true},
        {"3) [a](u)", true},
        {"####### Seven", false},
        {"#hashtag", false},
        {"    # indented code", false},
        {"\t# indented code", false},
        {"-[a](u)", false},
        {"- text [a](u)", false},
        {"1234567890. [a](u)", false},
        {"[{\"name\":\"x\"}]", false},
        {"[a](u)", false},
        {"{\"sessions\":[]}", false},
        {"data:image/png;base64,AAAA", false},
        {"https://a.example/", false},
        {"", false},
        {" \n\t\n", false},
    };
    for (const FirstLineCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(startsLikeMarkdownOutline(c.text), c.markdown);
    }
}

// ---- Pieces --------------------------------------------------------------------------

TEST(MarkdownPieces, TextThatMayReachAcrossAHeadingLineIsReadWhole) {
    // A reference definition can serve links in any other part of the text, and a fence or an HTML
    // block can contain lines that look like headings; cut there, a piece would read differently
    // on its own. The check goes by how lines begin, after quote and list markers, so a lone
    // "<div>" is enough to forbid cutting. A label may run over lines, and an escaped bracket does
    // not close it. Four spaces of indent make "<div>" code, which forbids nothing.
    const std::vector<FirstLineCase> cases = {  // markdown: whether it can be read in pieces
        {"# S\n## W\n- [a](u)\n- [b\\]](v)\n  [c](w)\n", true},
        {"- [a] not a definition: no colon after the label\n", true},
        {"- [a] [b]: only the first bracket starts the content\n", true},
        {"    <div> is indented code\n", true},
        {"`` two backticks\n", true},
        {"- [http://[::1]:8080/](u) an address with \"]:\" in it\n", true},
        {"[r]: https://r.example/\n", false},
        {"   [r]:u", false},
        {"- [r]: u\n", false},
        {"> 1. > * [r]:\n", false},
        {"[multi\nline\\]label]: u\n", false},
        {"\r\r[r]: u", false},
        {"<div>\n", false},
        {"   <!-- comment\n", false},
        {"```\n", false},
        {"  ~~~\n", false},
        {"\xEF\xBB\xBF<div>\n", false},
        {"\xEF\xBB\xBF[r]: u\n", false},
    };
    for (const FirstLineCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(canReadInPieces(c.text), c.markdown);
    }
}

// Collects the pieces as copies. An empty piece marks the end, so the cutter may not hand out an
// empty one before the text is used up.
std::vector<std::string> piecesOf(std::string_view text, std::size_t pieceBytes) {
    std::vector<std::string> out;
    MarkdownPieces pieces(text, pieceBytes);
    for (std::string_view piece = pieces.next(); !piece.empty(); piece = pieces.next()) out.emplace_back(piece);
    return out;
}

TEST(MarkdownPieces, CutsAtTheFirstHeadingOrListItemLinePastThePieceSize) {
    // The lines start at bytes 0, 4, 13, 18, 24, 27, 32, 38 and 42 of 45. Cuts are possible at 4,
    // 13, 32, 38 and 42 only: "### C" is a third-level heading, "#D" has no space after its hash,
    // and " # E" is indented.
    const std::string text = "# A\n- [a](u)\n## B\n### C\n#D\n # E\n## F\r\n#\tG\r# H";
    EXPECT_EQ(piecesOf(text, 1), (std::vector<std::string>{"# A\n", "- [a](u)\n", "## B\n### C\n#D\n # E\n",
                                                           "## F\r\n", "#\tG\r", "# H"}));
    // The size is a minimum, counted from the last cut. Byte 13 is just far enough for the first
    // cut; the next must be at 26 or later, which makes it 32. From there 38 and 42 are too near,
    // so the last 13 bytes stay together.
    EXPECT_EQ(piecesOf(text, 13),
              (std::vector<std::string>{"# A\n- [a](u)\n", "## B\n### C\n#D\n # E\n", "## F\r\n#\tG\r# H"}));
    // One byte more rules out the cut at 13, and the first piece runs on to 32.
    EXPECT_EQ(piecesOf(text, 14), (std::vector<std::string>{"# A\n- [a](u)\n## B\n### C\n#D\n # E\n", "## F\r\n#\tG\r# H"}));
    // Here byte 32 is one short, so the cut moves to the next heading line, at 38, and the
    // remaining 7 bytes form the last piece.
    EXPECT_EQ(piecesOf(text, 33), (std::vector<std::string>{"# A\n- [a](u)\n## B\n### C\n#D\n # E\n## F\r\n", "#\tG\r# H"}));
    EXPECT_EQ(piecesOf(text, text.size()), std::vector<std::string>{text});
    EXPECT_EQ(piecesOf(text, kWhole), std::vector<std::string>{text});
    // Empty text gives no piece at all, not one empty piece.
    EXPECT_TRUE(piecesOf("", 1).empty());
    // A list item with content at column 0; not an empty one, nor what only looks like one.
    EXPECT_EQ(piecesOf("- a\n-\n- \t\n-x\n--\n- - -\n* b\n+\tc\n  - d\n1. e\n", 1),
              (std::vector<std::string>{"- a\n-\n- \t\n-x\n--\n", "- - -\n", "* b\n", "+\tc\n  - d\n1. e\n"}));
    // A CR LF is never split; a CR ends the text's last line as any break does.
    EXPECT_EQ(piecesOf("x\r\n# A", 2), (std::vector<std::string>{"x\r\n", "# A"}));
    EXPECT_EQ(piecesOf("x\r# A\r", 1), (std::vector<std::string>{"x\r", "# A\r"}));
    EXPECT_EQ(piecesOf("x\n\r", 1), std::vector<std::string>{"x\n\r"});
}

// ---- The Markdown style read back ------------------------------------------------------

namespace ex = exporting::testing;

// The title is a JSON value and not a string, so a fixture can tell a null title from an empty
// one. Both are expected to read back as the address.
struct TabFixture {
    Value title;
    std::string url;
};
struct WindowFixture {
    Value title;
    std::string heading;  // what the window's title reads back as
    std::vector<TabFixture> tabs;
};
struct SessionFixture {
    std::optional<Value> name;  // nothing: the record has no "name"
    std::string heading;
    std::vector<WindowFixture> windows;
};

const std::string kEmoji = "\xF0\x9F\x98\x80";

// Headings differ from the given names only where a name is missing, null, empty or blank; then
// the place counts, so the fourth session, named with three spaces, reads back as "Session 4".
// Non-breaking spaces do not make a name blank. A tab title of one space is also kept, as only an
// empty or null one gives way to the address.
std::vector<SessionFixture> awkwardSessions() {
    return {
        {"  *Work* <b>&amp; [x](y) \\ #1 _u_ `c` ~s~  ", "  *Work* <b>&amp; [x](y) \\ #1 _u_ `c` ~s~  ",
         {{"## not a heading &#10; &lt; \r\nline\nbreak", "## not a heading &#10; &lt; \r\nline\nbreak",
           {{"[x](y) ![i](z) <https://auto.link> &amp; &#10; &copy", "https://a.org/?a=1&amp;b=2&#10;&c"},
            {"line\r\nbreak\ttab\rcr", "https://a.org/a b (c) <d>"},
            {"", "https://a.org/empty-title"},
            {nullptr, "https://a.org/null-title"},
            {"  padded  ", " https://a.org/padded\t"},
            {" ", "https://a.org/space"},
            {"Caf\xC3\xA9 \xE6\x9D\xB1\xE4\xBA\xAC " + kEmoji, "https://xn--a.org/\xC3\xA9" + kEmoji},
            {"ends with a backslash \\", "https://a.org/ends\\"},
            {"\\*not emphasis\\* \\", "https://a.org/x)y(z"},
            {"1. not a list", "mailto:a@b.c"},
            {"- [r]: not a definition", "about:<>"},
            {"<div>", "http://[::1]:8080/x]:y"},
            {"```", "about:"}}},
          {nullptr, "Window 2", {{"t", "about:u"}}},
          {"", "Window 3", {}}}},
        {std::nullopt, "Session 2", {}},
        {"line\nbreak\r\nname\r", "line\nbreak\r\nname\r",
         {{"\vvertical tab, form feed\f", "\vvertical tab, form feed\f", {{kEmoji, "about:" + kEmoji}}},
          {" \t", "Window 2", {}}}},
        {"   ", "Session 4", {{"# W", "# W", {{"=", "about:-"}, {"---", "about:==="}}}}},
        {"\xC2\xA0non-breaking\xC2\xA0", "\xC2\xA0non-breaking\xC2\xA0", {{"1 tab", "1 tab", {{"t", "https://a.org/"}}}}},
    };
}

// Sessions as they come, with Markdown's punctuation and long titles, but without the texts
// that pandoc's writer does not keep (white space at either end, line breaks, entity-like
// text, addresses that need angle brackets or hold parentheses).
std::vector<SessionFixture> ordinarySessions() {
    // The first window is titled "2 tabs" but holds seven, so a title that merely looks like a
    // count must come back as written and not be computed anew.
    return {
        {"Work \"A\" <b> & caf\xC3\xA9 *not em* [x] #1 _u_ `c` \\", "Work \"A\" <b> & caf\xC3\xA9 *not em* [x] #1 _u_ `c` \\",
         {{"2 tabs", "2 tabs",
           {{"A long title with *stars*, _underscores_, [brackets], `ticks` and words to wrap past seventy-two columns",
             "https://a.org/?q=\"1\"&b=2#frag"},
            {"", "https://a.org/empty-title"},
            {"Caf\xC3\xA9 \xE6\x9D\xB1\xE4\xBA\xAC " + kEmoji, "https://xn--a.org/\xC3\xA9" + kEmoji},
            {"1. not a list", "mailto:a@b.c"},
            {"<div>", "http://[::1]:8080/x]:y"},
            {"- [r]: not a definition", "https://a.org/%20x"},
            {"a \\ b", "https://a.org/\\x"}}},
          {nullptr, "Window 2", {{"t", "about:u"}}},
          {"", "Window 3", {}}}},
        {std::nullopt, "Session 2", {}},
        {"# W", "# W", {{"=", "=", {{"=", "about:-"}}}}},
    };
}

std::vector<Value> recordsOf(const std::vector<SessionFixture>& fixtures) {
    std::vector<Value> records;
    for (const SessionFixture& fixture : fixtures) {
        json::Array windows;
        for (const WindowFixture& w : fixture.windows) {
            json::Array tabs;
            for (const TabFixture& t : w.tabs) tabs.push_back(ex::tab(t.title, t.url));
            windows.push_back(ex::window(w.title, std::move(tabs)));
        }
        // A fixture without a name makes a record that lacks the member entirely, which is a
        // different input from a null name though both are headed by their place.
        records.push_back(fixture.name ? ex::record(*fixture.name, std::move(windows))
                                       : ex::unnamedRecord(std::move(windows)));
    }
    return records;
}

// What the records read back as: headings for names and titles, a tab without a title
// titled by its address.
std::string expectedOutline(const std::vector<SessionFixture>& fixtures) {
    // Uses the notation of outlineOf but works from the fixtures alone, so an error in the
    // importer cannot slip into the expected text. It writes no part numbers, as these fixtures
    // have no tab groups.
    std::string out;
    for (const SessionFixture& fixture : fixtures) {
        out += (out.empty() ? "" : " | ") + fixture.heading + "{";
        for (std::size_t w = 0; w < fixture.windows.size(); ++w) {
            out += (w ? ", " : "") + fixture.windows[w].heading + "[";
            for (std::size_t t = 0; t < fixture.windows[w].tabs.size(); ++t) {
                const TabFixture& tab = fixture.windows[w].tabs[t];
                // For a null title asString gives a null pointer, which the next line tests before
                // it looks at the text.
                const std::string* title = tab.title.asString();
                out += (t ? ", " : "") + (title && !title->empty() ? *title : tab.url) + " <" + tab.url + ">";
            }
            out += "]";
        }
        out += "}";
    }
    return out;
}

TEST(MarkdownOutline, TheMarkdownStyleReadsBackExactly) {
    const std::vector<SessionFixture> fixtures = awkwardSessions();
    const std::string exported = exporting::renderExportText(exporting::ExportStyle::Markdown, recordsOf(fixtures));
    // Whatever its texts, an export is read in pieces: its memory stays in proportion.
    EXPECT_TRUE(canReadInPieces(exported));
    for (const std::size_t pieceBytes : {kMarkdownPieceBytes, std::size_t{1}}) {
        SCOPED_TRACE(pieceBytes);
        Collector collector;
        // Every exported session has a heading, so this fallback name must not turn up in the
        // outline.
        ImportContext context{collector.sink, "unused"};
        const Status status = readMarkdownOutline(exported, context, pieceBytes);
        ASSERT_TRUE(status) << status.reason();
        EXPECT_EQ(outlineOf(collector.sessions()), expectedOutline(fixtures));
        // The records need not equal the originals: the nameless session comes back named "Session
        // 2", and a null title comes back as the address. Exporting them must still give the same
        // bytes, so repeated export and import changes nothing further.
        EXPECT_EQ(exporting::renderExportText(exporting::ExportStyle::Markdown, collector.sessions()), exported);
    }
}

// pandoc reads the export as CommonMark and writes it again in its own way (escapes,
// references, wrapped lines): the rewritten text reads back to the same outline.
TEST(MarkdownOutline, TheMarkdownStyleReadsBackAfterPandocRewroteIt) {
    // A missing pandoc fails the test and does not skip it, so the round trip cannot go unchecked
    // unnoticed.
    ASSERT_TRUE(fs::exists(PELLORA_PANDOC)) << "pandoc not found (" PELLORA_PANDOC "): run scripts/install-deps";
    const std::vector<SessionFixture> fixtures = ordinarySessions();
    ScratchFolder folder("markdown-pandoc");
    const fs::path exported = folder.write(
        "export.md", exporting::renderExportText(exporting::ExportStyle::Markdown, recordsOf(fixtures)));
    const fs::path rewritten = folder.path() / "rewritten.md";
    // Single quotes keep spaces in the paths from splitting the arguments, and reading from
    // /dev/null keeps the command from waiting on the terminal.
    const std::string command = "'" PELLORA_PANDOC "' -f commonmark -t commonmark -o '" + rewritten.string() + "' '" +
                                exported.string() + "' </dev/null";
    const int raw = std::system(command.c_str());
    // std::system returns a wait status, not an exit code, so WIFEXITED has to hold before
    // WEXITSTATUS means anything. A command the shell cannot find ends here too, with exit code
    // 127.
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << command;
    const std::string text = testing::readFileBytes(rewritten);
    // If pandoc returned the same bytes, the comparison below would only repeat the direct round
    // trip.
    EXPECT_NE(text, testing::readFileBytes(exported)) << "pandoc wrote the export as it was";
    const Read read = readOutline(text);
    ASSERT_TRUE(read.status) << read.status.reason();
    EXPECT_EQ(read.outline, expectedOutline(fixtures)) << text;
}

// ---- Bounded cost ----------------------------------------------------------------------

std::string repeated(std::string_view part, std::size_t bytes) {
    // Repeats whole parts until the size is reached, so the result may exceed it by less than one
    // part; the reserve covers that excess. The part must not be empty, or the loop would not end.
    std::string out;
    out.reserve(bytes + part.size());
    while (out.size() < bytes) out += part;
    return out;
}

// Nesting and openers that never close, half a megabyte of each (far deeper than a stack
// could recurse): each reads in time and memory in proportion to its size.
TEST(MarkdownOutline, DeepNestingAndUnclosedOpenersReadAtBoundedCost) {
    constexpr std::size_t kBytes = 512 << 10;
    // Each text contains a link in a list item, because a text without a tab is refused and would
    // fail for that reason alone.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"quotes", repeated(">", kBytes) + " - [a](about:u)\n"},
        {"lists", repeated("- ", kBytes) + "[a](about:u)\n"},
        {"indented lists", [&] {
             std::string text;
             // Each line is indented two spaces more than the last, which makes its item a child
             // of the one before. A line takes 15 bytes plus its indent, so the loop stops after
             // 718 lines, the last one indented by 1434 spaces.
             for (std::size_t depth = 0; text.size() < kBytes; ++depth) text += std::string(2 * (depth % 2000), ' ') + "- [a](about:u)\n";
             return text;
         }()},
        {"brackets", "- " + repeated("[", kBytes) + "[a](about:u)\n"},
        {"emphasis", "- " + repeated("*a _", kBytes) + "[a](about:u)\n"},
        {"links in links", "- " + repeated("[a](about:u) [", kBytes) + "\n"},
        {"backticks", "- " + repeated("`` ` ", kBytes) + "[a](about:u)\n"},
        {"angle brackets", "- " + repeated("<a ", kBytes) + "[a](about:u)\n"},
        {"headings", repeated("# [a](about:u)\n## b\n", kBytes) + "- [a](about:u)\n"},
        {"label openers", repeated("[\n", kBytes) + "- [a](about:u)\n"},
    };
    for (const auto& [label, text] : cases) {
        SCOPED_TRACE(label);
        const Read read = readOutline(text);
        // Only success is checked. Recursion that follows the nesting would show as a crash, and
        // cost that grows faster than the input as a run that takes far too long.
        EXPECT_TRUE(read.status) << read.status.reason();
    }
}

// One line of 100 MB: a tab whose address is a data: URL of that size.
// A long line is read up to the largest piece; past it, however it is made, it is refused
// before the parser builds its tree.
TEST(MarkdownOutline, LongLinesAreReadUpToTheLargestPiece) {
    struct Case {
        std::size_t bytes;
        std::string_view filler;
        bool read;
    };
    // The first line ends 1022 bytes below the limit: the loop fills it to exactly its size,
    // opening included, and ")\n" adds two. The other two are 100 MiB. With "[x](y)" as filler the
    // line holds some 17 million bracket pairs, so a parser let loose on it would have far more to
    // build than for one long run of letters.
    const Case cases[] = {
        {kLargestMarkdownPiece - 1024, "a", true},
        {std::size_t{100} << 20, "a", false},
        {std::size_t{100} << 20, "[x](y)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bytes) + " of " + std::string(c.filler));
        std::string text = "- [t](data:text/plain,";
        while (text.size() < c.bytes) text += c.filler;
        text += ")\n";
        Collector collector;
        ImportContext context{collector.sink, "line"};
        const Status status = readMarkdownOutline(text, context);
        if (!c.read) {
            EXPECT_FALSE(status);
            EXPECT_NE(status.reason().find("more than 32 MiB"), std::string::npos) << status.reason();
            // The refusal must come before any record is delivered, so no half-read session is
            // left with the caller.
            EXPECT_TRUE(collector.sessions().empty());
            continue;
        }
        ASSERT_TRUE(status) << status.reason();
        const std::vector<std::vector<std::string>> addresses = testing::addressesOf(collector.sessions().at(0));
        ASSERT_EQ(addresses.size(), 1u);
        // The eight bytes that are not part of the address are "- [t](" in front and ")\n" behind.
        // Comparing sizes shows that nothing was cut off without printing tens of megabytes on a
        // failure.
        EXPECT_EQ(addresses[0].at(0).size(), text.size() - 8);
    }
}

}  // namespace
}  // namespace pellora::import
