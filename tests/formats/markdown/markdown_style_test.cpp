// SPDX-License-Identifier: MIT
// The Markdown style, byte for byte. read_back_test.cpp renders a hostile export with cmark
// and checks that every heading, link text and address comes back.
#include "formats/markdown/markdown_style.h"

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
using testing::oneTab;
using testing::record;
using testing::recordWithWindowsValue;
using testing::tab;
using testing::groupPart;
using testing::window;
using testing::windowPart;

// Renders records in the Markdown style and compares the text byte for byte, since a change in
// escaping or blank lines can alter what a reader makes of it. Most tests go through this helper,
// which renders one record under a given number; that number is used when the session has no name
// of its own. Whole exports go through renderExportText instead, which also shows the blank lines
// between sessions. Two tables cover links and headings separately because their escaping rules
// differ, and the tests at the end cover tab groups and records whose windows cannot be read.
std::string sessionOf(const Value& record, std::size_t number = 1) {
    std::string out;
    appendMarkdownSession(out, record, number, testing::outlineOf(record));
    return out;
}

TEST(MarkdownOutline, AWholeExportIsHeadingsAndListsApartByBlankLines) {
    // The second tab has a number for its address and is left out, yet the title "2 tabs" stays as
    // given. The unnamed window and session are called by their place, "Window 2" and "Session 2",
    // and those without tabs keep their headings.
    const std::vector<Value> sessions = {
        record("Work", {window("2 tabs", {tab("A", "https://a.org/"), tab(nullptr, 3), tab("", "https://b.org/")}),
                        window("", {tab("C", "https://c.org/")}), window("empty", {})}),
        record(nullptr, {}),
        record("Last", {window("w", {tab("D", "https://d.org/")})}),
    };
    EXPECT_EQ(renderExportText(ExportStyle::Markdown, sessions),
              "# Work\n"
              "\n"
              "## 2 tabs\n"
              "\n"
              "- [A](https://a.org/)\n"
              "- [https://b.org/](https://b.org/)\n"
              "\n"
              "## Window 2\n"
              "\n"
              "- [C](https://c.org/)\n"
              "\n"
              "## empty\n"
              "\n"
              "# Session 2\n"
              "\n"
              "# Last\n"
              "\n"
              "## w\n"
              "\n"
              "- [D](https://d.org/)\n");
    // No sessions give empty text, without even a line end.
    EXPECT_EQ(renderExportText(ExportStyle::Markdown, {}), "");
}

struct LinkCase {
    const char* label;
    Value tab;
    std::string_view line;  // the tab's list item; empty: the tab is left out
};

// GoogleTest finds this by its name and argument types and prints the label for a failing case;
// without it the struct would be shown as raw bytes.
void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.label; }

class MarkdownLink : public ::testing::TestWithParam<LinkCase> {};

TEST_P(MarkdownLink, IsOneListItem) {
    const std::string_view line = GetParam().line;
    // A tab that is left out takes the blank line before the list with it, so the text ends right
    // after the window's heading.
    EXPECT_EQ(sessionOf(oneTab(GetParam().tab)),
              "# S\n\n## W\n" + (line.empty() ? std::string() : "\n" + std::string(line) + "\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, MarkdownLink,
    ::testing::Values(
        LinkCase{"Plain", tab("Example", "https://example.org/a?b=1"), "- [Example](https://example.org/a?b=1)"},
        LinkCase{"MarkdownPunctuationInTitle", tab("[x](y) *a* _b_ `c` ~d~ #e <f> ![g]", "https://a.org/"),
                 R"(- [\[x\](y) \*a\* \_b\_ \`c\` \~d\~ \#e \<f\> !\[g\]](https://a.org/))"},
        LinkCase{"BackslashesInTitle", tab("\\ a\\b ends with \\", "https://a.org/"),
                 R"(- [\\ a\\b ends with \\](https://a.org/))"},
        LinkCase{"EntitiesInTitleStayLiteral", tab("&amp; &#10; &#x41; AT&T &; &", "https://a.org/"),
                 R"(- [\&amp; \&\#10; \&\#x41; AT&T &; &](https://a.org/))"},
        LinkCase{"QuotesInTitle", tab("\"q\" 'a'", "https://a.org/"), R"(- ["q" 'a'](https://a.org/))"},
        LinkCase{"LineBreaksAndTabsInTitle", tab("a\r\nb\n\nc\td\re", "https://a.org/"),
                 "- [a&#13;&#10;b&#10;&#10;c\td&#13;e](https://a.org/)"},
        LinkCase{"SpacesAtTheEndsOfTitle", tab("  padded  ", "https://a.org/"), "- [  padded  ](https://a.org/)"},
        // A raw NUL or other control character would make the file binary to many tools.
        LinkCase{"ControlCharactersAreReferences", tab(std::string("n\0ul \x01\x1f\x7f\v\f", 10), std::string("https://a.org/\x0b?\0", 17)),
                 "- [n&#0;ul &#1;&#31;&#127;&#11;&#12;](<https://a.org/&#11;?&#0;>)"},
        LinkCase{"NonAsciiAndEmoji", tab("Caf\xC3\xA9 \xF0\x9F\x98\x80", "https://a.org/\xC3\xA9"),
                 "- [Caf\xC3\xA9 \xF0\x9F\x98\x80](https://a.org/\xC3\xA9)"},
        LinkCase{"EmptyTitleShowsTheAddressAsText", tab("", "https://a.org/a_b*c"),
                 R"(- [https://a.org/a\_b\*c](https://a.org/a_b*c))"},
        LinkCase{"NullTitleShowsTheAddress", tab(nullptr, "https://a.org/"), "- [https://a.org/](https://a.org/)"},
        LinkCase{"MissingTitleShowsTheAddress", makeObject({{"url", "https://a.org/"}}),
                 "- [https://a.org/](https://a.org/)"},
        LinkCase{"QuoteAndAngleInAddress", tab("t", "https://a.org/?q=\"x\">y"), R"(- [t](<https://a.org/?q="x"\>y>))"},
        LinkCase{"AngleBracketsInAddress", tab("t", "https://a.org/<x>"), R"(- [t](<https://a.org/\<x\>>))"},
        // cmark decodes entities in a destination before its backslash escapes.
        LinkCase{"EntityInAddressStaysLiteral", tab("t", "https://a.org/?a=1&amp;b=2&c=&#10;"),
                 "- [t](https://a.org/?a=1&amp;amp;b=2&c=&amp;#10;)"},
        LinkCase{"PlainAmpersandInAddress", tab("t", "https://a.org/?a=1&b=2&"), "- [t](https://a.org/?a=1&b=2&)"},
        LinkCase{"BackslashesInAddress", tab("t", "https://a.org/\\x\\"), R"(- [t](https://a.org/\\x\\))"},
        LinkCase{"MarkdownPunctuationInAddress", tab("t", "https://a.org/*_`[]#~!"),
                 "- [t](https://a.org/*_`[]#~!)"},
        LinkCase{"SpacesAndParenthesesInAddress", tab("t", "https://a.org/a b (c)"), "- [t](<https://a.org/a b (c)>)"},
        LinkCase{"ParenthesesInAddress", tab("t", "https://a.org/Foo_(bar)"), "- [t](<https://a.org/Foo_(bar)>)"},
        LinkCase{"LineBreaksInAddress", tab("t", "https://a.org/\r\nx\ty"), "- [t](<https://a.org/&#13;&#10;x\ty>)"},
        // A renderer trims white space at the ends of a destination, even in angle brackets.
        LinkCase{"SpacesAtTheEndsOfAddress", tab("t", " https://a.org/a b "),
                 "- [t](<&#32;https://a.org/a b&#32;>)"},
        LinkCase{"OtherWhiteSpaceAtTheEndsOfAddress", tab("t", "\v\thttps://a.org/\t\f"),
                 "- [t](<&#11;\thttps://a.org/\t&#12;>)"},
        LinkCase{"SpaceOnlyAddress", tab("t", " "), "- [t](<&#32;>)"},
        LinkCase{"EmptyAddress", tab("t", ""), "- [t]()"},
        LinkCase{"EmptyAddressAndTitle", tab("", ""), "- []()"},
        LinkCase{"NullAddressIsLeftOut", tab("t", nullptr), ""},
        LinkCase{"NumberAddressIsLeftOut", tab("t", 42), ""},
        LinkCase{"MissingAddressIsLeftOut", makeObject({{"title", "t"}}), ""}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return info.param.label; });

struct HeadingCase {
    const char* label;
    Value record;                // numbered 4 in the drop, with one window
    std::string_view session;    // after "# "
    std::string_view window;     // after "## "
};

void PrintTo(const HeadingCase& c, std::ostream* out) { *out << c.label; }

class MarkdownHeading : public ::testing::TestWithParam<HeadingCase> {};

TEST_P(MarkdownHeading, IsTheEscapedNameOrItsPlace) {
    const HeadingCase& c = GetParam();
    // The window's heading ends the text, as the windows in this table have no tabs.
    EXPECT_EQ(sessionOf(c.record, 4), "# " + std::string(c.session) + "\n\n## " + std::string(c.window) + "\n");
}

// Only the outermost white space character at each end needs a reference, because the ones inside
// it are then no longer at the edge: "  Work  " becomes "&#32; Work &#32;". Link titles keep such
// spaces bare. Every "#" is escaped, as hashes at the end of a heading would otherwise be taken
// for its closing sequence and vanish.
INSTANTIATE_TEST_SUITE_P(
    Table, MarkdownHeading,
    ::testing::Values(
        HeadingCase{"Plain", record("Work", {window("2 tabs", {})}), "Work", "2 tabs"},
        // GitHub's autolinks would keep an address's escapes in a heading: its colon is escaped.
        HeadingCase{"AddressesStayText", record("see https://a.org/x_y", {window("ftp://f/a_b", {})}),
                    R"(see https\://a.org/x\_y)", R"(ftp\://f/a\_b)"},
        HeadingCase{"Punctuation", record("C# [x](y) *b* _i_ `c` <b> \\", {window("#", {})}),
                    R"(C\# \[x\](y) \*b\* \_i\_ \`c\` \<b\> \\)", R"(\#)"},
        HeadingCase{"ClosingHashesStayText", record("title ##", {window("# #", {})}), R"(title \#\#)", R"(\# \#)"},
        // A renderer trims white space at the ends of a heading: there it is a reference.
        HeadingCase{"SpacesAtTheEnds", record("  Work  ", {window("\tw\t", {})}), "&#32; Work &#32;", "&#9;w&#9;"},
        HeadingCase{"FormFeedsAndVerticalTabsAtTheEnds", record("\fWork\v", {window("\v\tw \f", {})}),
                    "&#12;Work&#11;", "&#11;\tw &#12;"},
        HeadingCase{"LineBreaks", record("a\r\nb\n", {window("\nc", {})}), "a&#13;&#10;b&#10;", "&#10;c"},
        HeadingCase{"Entities", record("&amp; & &#32;", {window("&lt;", {})}), R"(\&amp; & \&\#32;)", R"(\&lt;)"},
        // As in link texts: a raw NUL or other control character would make the file binary.
        HeadingCase{"ControlCharactersAreReferences", record(std::string("N\0a\x01" "b", 5), {window("W\x1f\x7f", {})}),
                    "N&#0;a&#1;b", "W&#31;&#127;"},
        HeadingCase{"Emoji", record("\xF0\x9F\x98\x80", {window("\xE2\x9C\x93", {})}), "\xF0\x9F\x98\x80",
                    "\xE2\x9C\x93"}),
    [](const ::testing::TestParamInfo<HeadingCase>& info) { return info.param.label; });

// A browser window's tab groups are headings under its own, in their places; a break leads
// back to its tabs outside any group.
TEST(MarkdownOutline, TabGroupsAreThirdLevelHeadingsInTheirBrowserWindow) {
    // Parts with the same number make up one browser window. Number 1 has one tab, two in the
    // first group, none in the red one and one more after the groups, hence "## 4 tabs". Number 2
    // starts with its group and ends with an empty part.
    const Value grouped = record(
        "S", {window("alone", {tab("Z", "https://z.org/")}), windowPart(1, {tab("A", "https://a.org/")}),
              groupPart(1, "Work *now*", "blue", true, {tab("B", "https://b.org/"), tab("C", "https://c.org/")}),
              groupPart(1, "", "red", false, {}), windowPart(1, {tab("E", "https://e.org/")}),
              groupPart(2, " ", "", false, {tab("F", "https://f.org/")}), windowPart(2, {})});
    // The break stands only before the tab E, which follows a group and would otherwise be read as
    // a member of it. The empty last part writes neither a break nor a list. A group with an empty
    // name is called by its colour, "red group", but one named with a single space keeps it as
    // "&#32;".
    EXPECT_EQ(sessionOf(grouped), "# S\n"
                                  "\n## alone\n\n- [Z](https://z.org/)\n"
                                  "\n## 4 tabs\n\n- [A](https://a.org/)\n"
                                  "\n### Work \\*now\\*\n\n- [B](https://b.org/)\n- [C](https://c.org/)\n"
                                  "\n### red group\n"
                                  "\n---\n\n- [E](https://e.org/)\n"
                                  "\n## 1 tab\n"
                                  "\n### &#32;\n\n- [F](https://f.org/)\n");
}

TEST(MarkdownOutline, ARecordWithoutAListOfWindowsIsItsHeadingAlone) {
    // The windows are expected as JSON text that holds a list of objects. One item of another kind
    // discards the whole list, so in the last case the good window "W" is not written either.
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
        {"windows text a window and a text", recordWithWindowsValue("S", R"([{"title":"W","tabs":[{"url":"u"}]},"u"])")},
    };
    for (const auto& c : cases) EXPECT_EQ(sessionOf(c.record), "# S\n") << c.label;
    // One level down the same rule costs less: tabs that are not a list of objects leave the
    // window its heading and drop its tabs, including the good one beside "v".
    for (const char* windows : {R"([{"title":"W","tabs":"u"}])", R"([{"title":"W","tabs":[{"url":"u"},"v"]}])"})
        EXPECT_EQ(sessionOf(recordWithWindowsValue("S", windows)), "# S\n\n## W\n") << windows;
}

}  // namespace
}  // namespace pellora::exporting
