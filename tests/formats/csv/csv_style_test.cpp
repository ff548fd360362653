// SPDX-License-Identifier: MIT
// The CSV style, byte for byte. read_back_test.cpp reads a hostile export back with
// Python's csv module.
#include "formats/csv/csv_style.h"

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

constexpr const char* kHeader = "Session,Window,Tab,Title,Address,Pinned,Private,Active,Group,Group colour\r\n";

std::string rowsOf(const Value& record, std::size_t number = 1) {
    std::string out;
    appendCsvRows(out, record, number, testing::outlineOf(record));
    return out;
}

TEST(CsvTable, AWholeExportIsAHeaderAndARowPerTab) {
    const std::vector<Value> sessions = {
        record("Work", {window("2 tabs", {tab("A", "https://a.org/"), tab(nullptr, 3), tab("", "https://b.org/")}),
                        window("", {flaggedTab("C", "https://c.org/", true, false, true)}), window("empty", {})}),
        record(nullptr, {}),
        record(nullptr, {window("w", {tab("D", "https://d.org/")})}),
    };
    // A tab's place counts the tabs left out before it.
    EXPECT_EQ(renderExportText(ExportStyle::Csv, sessions),
              std::string(kHeader) +
                  "Work,2 tabs,1,A,https://a.org/,false,false,false,,\r\n"
                  "Work,2 tabs,3,,https://b.org/,false,false,false,,\r\n"
                  "Work,Window 2,1,C,https://c.org/,true,false,true,,\r\n"
                  "Session 3,w,1,D,https://d.org/,false,false,false,,\r\n");
    EXPECT_EQ(renderExportText(ExportStyle::Csv, {}), kHeader);
}

struct RowCase {
    const char* label;
    Value tab;
    std::string_view row;  // the tab's row; empty: the tab is left out
};

void PrintTo(const RowCase& c, std::ostream* out) { *out << c.label; }

class CsvRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(CsvRow, IsOneRfc4180Row) { EXPECT_EQ(rowsOf(oneTab(GetParam().tab)), GetParam().row); }

INSTANTIATE_TEST_SUITE_P(
    Table, CsvRow,
    ::testing::Values(
        RowCase{"Plain", tab("Example", "https://example.org/a?b=1"),
                "S,W,1,Example,https://example.org/a?b=1,false,false,false,,\r\n"},
        RowCase{"CommaIsQuoted", tab("a, b", "https://a.org/?x=1,2"),
                "S,W,1,\"a, b\",\"https://a.org/?x=1,2\",false,false,false,,\r\n"},
        RowCase{"QuotesAreDoubled", tab("say \"hi\"", "https://a.org/?q=\"x\""),
                "S,W,1,\"say \"\"hi\"\"\",\"https://a.org/?q=\"\"x\"\"\",false,false,false,,\r\n"},
        RowCase{"LineBreaksAreQuoted", tab("a\r\nb\n\nc", "https://a.org/\nx"),
                "S,W,1,\"a\r\nb\n\nc\",\"https://a.org/\nx\",false,false,false,,\r\n"},
        RowCase{"MarkupAndPunctuationStayAsTheyAre", tab("</A><script>&amp; [x](y) *_`'\\", "https://a.org/<x>&amp;\\"),
                "S,W,1,</A><script>&amp; [x](y) *_`'\\,https://a.org/<x>&amp;\\,false,false,false,,\r\n"},
        RowCase{"TabInsideIsPlain", tab("a\tb", "https://a.org/"), "S,W,1,a\tb,https://a.org/,false,false,false,,\r\n"},
        RowCase{"SpacesAreKept", tab("  t  ", " https://a.org/a b "),
                "S,W,1,  t  , https://a.org/a b ,false,false,false,,\r\n"},
        RowCase{"NonAsciiAndEmoji", tab("Caf\xC3\xA9 \xF0\x9F\x98\x80", "https://a.org/\xC3\xA9"),
                "S,W,1,Caf\xC3\xA9 \xF0\x9F\x98\x80,https://a.org/\xC3\xA9,false,false,false,,\r\n"},
        RowCase{"FormulaEquals", tab("=SUM(A1:A9)", "https://a.org/"),
                "S,W,1,'=SUM(A1:A9),https://a.org/,false,false,false,,\r\n"},
        RowCase{"FormulaPlusMinusAt", tab("+1", "-1"), "S,W,1,'+1,'-1,false,false,false,,\r\n"},
        RowCase{"FormulaAt", tab("@cmd", "@x"), "S,W,1,'@cmd,'@x,false,false,false,,\r\n"},
        RowCase{"FormulaTab", tab("\t=1", "https://a.org/"), "S,W,1,'\t=1,https://a.org/,false,false,false,,\r\n"},
        RowCase{"FormulaCarriageReturnIsQuotedToo", tab("\r=1", "https://a.org/"),
                "S,W,1,\"'\r=1\",https://a.org/,false,false,false,,\r\n"},
        RowCase{"FormulaWithCommaAndQuotes", tab("=HYPERLINK(\"x\",\"y\")", "https://a.org/"),
                "S,W,1,\"'=HYPERLINK(\"\"x\"\",\"\"y\"\")\",https://a.org/,false,false,false,,\r\n"},
        RowCase{"FormulaSignLaterIsPlain", tab(" =1", "a=b"), "S,W,1, =1,a=b,false,false,false,,\r\n"},
        RowCase{"ApostrophesBeforeAFormulaGetOneMore", tab("'=1", "''-1"), "S,W,1,''=1,'''-1,false,false,false,,\r\n"},
        RowCase{"ApostrophesBeforeATabOrCarriageReturn", tab("'\t", "'\r"),
                "S,W,1,''\t,\"''\r\",false,false,false,,\r\n"},
        RowCase{"ApostrophesBeforePlainTextStayAsTheyAre", tab("'x", "'"), "S,W,1,'x,',false,false,false,,\r\n"},
        RowCase{"ApostrophesThenAFormulaWithQuotes", tab("'=\"a,b\"", "''@x"),
                "S,W,1,\"''=\"\"a,b\"\"\",'''@x,false,false,false,,\r\n"},
        RowCase{"EmptyTitleIsAnEmptyField", tab("", "https://a.org/"), "S,W,1,,https://a.org/,false,false,false,,\r\n"},
        RowCase{"NullTitle", tab(nullptr, "https://a.org/"), "S,W,1,,https://a.org/,false,false,false,,\r\n"},
        RowCase{"MissingTitle", makeObject({{"url", "https://a.org/"}}), "S,W,1,,https://a.org/,,,,,\r\n"},
        RowCase{"NumberTitle", tab(5, "https://a.org/"), "S,W,1,,https://a.org/,false,false,false,,\r\n"},
        RowCase{"EmptyAddress", tab("t", ""), "S,W,1,t,,false,false,false,,\r\n"},
        RowCase{"FlagsInTheirColumns", flaggedTab("t", "u", true, false, true), "S,W,1,t,u,true,false,true,,\r\n"},
        RowCase{"OtherFlagsAreEmpty", flaggedTab("t", "u", "true", 1, nullptr), "S,W,1,t,u,,,,,\r\n"},
        RowCase{"NullAddressIsLeftOut", tab("t", nullptr), ""},
        RowCase{"NumberAddressIsLeftOut", tab("t", 42), ""},
        RowCase{"MissingAddressIsLeftOut", makeObject({{"title", "t"}}), ""}),
    [](const ::testing::TestParamInfo<RowCase>& info) { return info.param.label; });

struct NameCase {
    const char* label;
    Value record;              // numbered 4 in the export, with one window of one tab
    std::string_view columns;  // the first two fields
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.label; }

class CsvNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(CsvNames, AreFieldsOfEveryRow) {
    EXPECT_EQ(rowsOf(GetParam().record, 4), std::string(GetParam().columns) + ",1,t,u,false,false,false,,\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Table, CsvNames,
    ::testing::Values(
        NameCase{"Plain", record("Work", {window("2 tabs", {tab("t", "u")})}), "Work,2 tabs"},
        NameCase{"Quoted", record("Work, \"A\"", {window("a\nb", {tab("t", "u")})}), "\"Work, \"\"A\"\"\",\"a\nb\""},
        NameCase{"Formulas", record("=cmd|' /C calc'!A0", {window("-2+3", {tab("t", "u")})}),
                 "'=cmd|' /C calc'!A0,'-2+3"},
        NameCase{"GuardedApostrophes", record("'+S", {window("''-W", {tab("t", "u")})}), "''+S,'''-W"},
        NameCase{"SpacesKept", record("  Work  ", {window(" w ", {tab("t", "u")})}), "  Work  , w "},
        NameCase{"Emoji", record("\xF0\x9F\x98\x80", {window("\xE2\x9C\x93", {tab("t", "u")})}),
                 "\xF0\x9F\x98\x80,\xE2\x9C\x93"}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return info.param.label; });

// A browser window's parts are one window of the table, its tabs numbered through; a group's
// tabs name it and its colour.
TEST(CsvTable, TabGroupsAreColumnsOfTheirBrowserWindowsRows) {
    const Value grouped = record(
        "S", {window("alone", {tab("Z", "https://z.org/")}), windowPart(1, {tab("A", "https://a.org/")}),
              groupPart(1, "Work, \"now\"", "blue", true, {tab("B", "https://b.org/"), tab("no address", nullptr)}),
              groupPart(1, "", "red", false, {tab("D", "https://d.org/")}), groupPart(1, "=cmd", "", false, {}),
              windowPart(1, {tab("E", "https://e.org/")})});
    EXPECT_EQ(rowsOf(grouped), "S,alone,1,Z,https://z.org/,false,false,false,,\r\n"
                               "S,4 tabs,1,A,https://a.org/,false,false,false,,\r\n"
                               "S,4 tabs,2,B,https://b.org/,false,false,false,\"Work, \"\"now\"\"\",blue\r\n"
                               "S,4 tabs,4,D,https://d.org/,false,false,false,,red\r\n"
                               "S,4 tabs,5,E,https://e.org/,false,false,false,,\r\n");
}

TEST(CsvTable, ARecordWithoutAListOfWindowsHasNoRows) {
    for (const Value& record : {makeObject({{"name", "S"}}), recordWithWindowsValue("S", "not json"),
                                recordWithWindowsValue("S", R"({"tabs":[{"url":"u"}]})"),
                                recordWithWindowsValue("S", R"([{"tabs":[{"url":"u"}]},1])"),
                                recordWithWindowsValue("S", R"([{"tabs":[{"url":"u"},"v"]}])"),
                                recordWithWindowsValue("S", Value(json::Array{}))})
        EXPECT_EQ(rowsOf(record), "") << json::writeCompact(record);
}

}  // namespace
}  // namespace pellora::exporting
