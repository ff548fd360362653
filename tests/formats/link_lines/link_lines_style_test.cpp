// SPDX-License-Identifier: MIT
// The links style, byte for byte: "address | title" lines, a blank line between windows.
#include "formats/link_lines/link_lines_style.h"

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
using testing::window;

std::string linksOf(const Value& record) {
    std::string out;
    appendLinkGroups(out, testing::outlineOf(record), 0);
    return out;
}

TEST(LinkLines, WindowsAreGroupsApartByOneBlankLineAcrossRecords) {
    const std::vector<Value> sessions = {
        record("Work", {window("a", {tab("A", "https://a.org/"), tab(nullptr, 3), tab(nullptr, ""), tab("", "https://b.org/")}),
                        window("empty", {}), window("nothing to write", {tab("x", nullptr), tab("", "")}),
                        window("c", {tab("C", "https://c.org/")})}),
        record("no windows", {}),
        recordWithWindowsValue("not a list", "[1]"),
        record("Last", {window("d", {tab("D", "https://d.org/")})}),
    };
    EXPECT_EQ(renderExportText(ExportStyle::Links, sessions),
              "https://a.org/ | A\n"
              "https://b.org/\n"
              "\n"
              "https://c.org/ | C\n"
              "\n"
              "https://d.org/ | D\n");
    EXPECT_EQ(renderExportText(ExportStyle::Links, {}), "");
    // A first record without groups puts no blank line before the first group.
    EXPECT_EQ(renderExportText(ExportStyle::Links, std::vector<Value>{record("none", {}), oneTab("t", "u")}),
              "u | t\n");
}

TEST(LinkLines, TheCountOfGroupsCarriesOnFromTheGroupsBefore) {
    const Value two = record("S", {window("a", {tab("A", "u")}), window("b", {tab("B", "v")})});
    std::string out;
    EXPECT_EQ(appendLinkGroups(out, testing::outlineOf(two), 0), 2u);
    EXPECT_EQ(out, "u | A\n\nv | B\n");
    out.clear();
    EXPECT_EQ(appendLinkGroups(out, testing::outlineOf(two), 5), 7u);
    EXPECT_EQ(out, "\nu | A\n\nv | B\n");
    out.clear();
    EXPECT_EQ(appendLinkGroups(out, testing::outlineOf(record("S", {window("a", {})})), 5), 5u);
    EXPECT_EQ(out, "");
}

struct LinkCase {
    const char* label;
    Value tab;
    std::string_view lines;  // what the one tab writes
};

void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.label; }

class LinkLine : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkLine, IsOneLine) { EXPECT_EQ(linksOf(oneTab(GetParam().tab)), GetParam().lines); }

INSTANTIATE_TEST_SUITE_P(
    Table, LinkLine,
    ::testing::Values(
        LinkCase{"Plain", tab("Example", "https://example.org/a?b=1"), "https://example.org/a?b=1 | Example\n"},
        LinkCase{"MarkupAndPunctuationStayAsTheyAre",
                 tab("</A><script>\"q\" & [x](y) *_`\\", "https://a.org/?q=\"x\">&amp;<y>\\"),
                 "https://a.org/?q=\"x\">&amp;<y>\\ | </A><script>\"q\" & [x](y) *_`\\\n"},
        LinkCase{"PipeInTitle", tab("a | b", "https://a.org/"), "https://a.org/ | a | b\n"},
        // One space for each line break, and one for a CR LF pair.
        LinkCase{"LineBreaksInTitleBecomeSpaces", tab("a\r\nb\n\nc\rd\n\re", "https://a.org/"),
                 "https://a.org/ | a b  c d  e\n"},
        LinkCase{"TabsInTitleStay", tab("a\tb\t", "https://a.org/"), "https://a.org/ | a\tb\t\n"},
        LinkCase{"LineBreakOnlyTitle", tab("\r\n", "https://a.org/"), "https://a.org/ |  \n"},
        LinkCase{"LineBreaksInAddressArePercentEncoded", tab("t", "https://a.org/\r\nx\n"),
                 "https://a.org/%0D%0Ax%0A | t\n"},
        LinkCase{"AddressWithSpacesAndParentheses", tab("t", "https://a.org/a b (c)"), "https://a.org/a b (c) | t\n"},
        LinkCase{"NonAsciiAndEmoji", tab("Caf\xC3\xA9 \xF0\x9F\x98\x80", "https://a.org/\xC3\xA9"),
                 "https://a.org/\xC3\xA9 | Caf\xC3\xA9 \xF0\x9F\x98\x80\n"},
        LinkCase{"EmptyTitleWritesTheAddressAlone", tab("", "https://a.org/"), "https://a.org/\n"},
        LinkCase{"NullTitle", tab(nullptr, "https://a.org/"), "https://a.org/\n"},
        LinkCase{"MissingTitle", makeObject({{"url", "https://a.org/"}}), "https://a.org/\n"},
        LinkCase{"NumberTitle", tab(5, "https://a.org/"), "https://a.org/\n"},
        LinkCase{"WhiteSpaceTitleIsATitle", tab(" ", "https://a.org/"), "https://a.org/ |  \n"},
        LinkCase{"EmptyAddressWithTitle", tab("t", ""), " | t\n"},
        // A "|" that would be read as the split of the line is percent-encoded, and only that one.
        LinkCase{"SplittingPipeInAddressIsPercentEncoded", tab("t", "https://a.org/?q=a | b|c |d| e"),
                 "https://a.org/?q=a %7C b|c |d| e | t\n"},
        LinkCase{"SplittingPipeInAddressAloneIsPercentEncoded", tab("", "https://a.org/ | | x"),
                 "https://a.org/ %7C %7C x\n"},
        LinkCase{"PipeEndingAnAddressBeforeATitle", tab("t", "https://a.org/ |"), "https://a.org/ %7C | t\n"},
        LinkCase{"PipeEndingAnAddressAlone", tab("", "https://a.org/ |"), "https://a.org/ |\n"},
        LinkCase{"PipeAloneAsAddress", tab("t", "|"), "| | t\n"},
        LinkCase{"PipesWithoutSpacesStay", tab("a|b", "https://a.org/?a||b|"), "https://a.org/?a||b| | a|b\n"},
        LinkCase{"PipeNextToLineBreakInAddress", tab("t", "a\n | \r|"), "a%0A %7C %0D| | t\n"},
        LinkCase{"WhiteSpaceAddressWithTitle", tab("t", " \t"), " \t | t\n"},
        // Its line would be blank too.
        LinkCase{"WhiteSpaceAddressWithoutTitleIsLeftOut", tab("", " \t "), ""},
        // An empty line would read as the blank line between two windows.
        LinkCase{"EmptyAddressWithoutTitleIsLeftOut", tab("", ""), ""},
        LinkCase{"FlagsChangeNothing", flaggedTab("t", "u", true, false, nullptr), "u | t\n"},
        LinkCase{"NullAddressIsLeftOut", tab("t", nullptr), ""},
        LinkCase{"NumberAddressIsLeftOut", tab("t", 42), ""},
        LinkCase{"MissingAddressIsLeftOut", makeObject({{"title", "t"}}), ""}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return info.param.label; });

TEST(LinkLines, ARecordWithoutAListOfWindowsWritesNothing) {
    for (const Value& record : {makeObject({{"name", "S"}}), recordWithWindowsValue("S", "not json"),
                                recordWithWindowsValue("S", R"({"tabs":[{"url":"u"}]})"),
                                recordWithWindowsValue("S", R"([{"tabs":[{"url":"u"}]},1])"),
                                recordWithWindowsValue("S", R"([{"tabs":[{"url":"u"},"v"]}])"),
                                recordWithWindowsValue("S", Value(json::Array{}))}) {
        std::string out = "before\n";
        EXPECT_EQ(appendLinkGroups(out, testing::outlineOf(record), 1), 1u) << json::writeCompact(record);
        EXPECT_EQ(out, "before\n") << json::writeCompact(record);
    }
}

}  // namespace
}  // namespace pellora::exporting
