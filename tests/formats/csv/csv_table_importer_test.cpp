// SPDX-License-Identifier: MIT
// CSV tables: the column, session and window rules and the refusals, in tables of small
// fixtures; the CSV style read back exactly, and as Python's csv module rewrites it; cost
// bounded on hostile tables.
#include "formats/csv/csv_table_importer.h"

#include <sys/wait.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "export/export_test_support.h"
#include "export/export_writer.h"
#include "formats/csv/csv_style.h"
#include "formats/export_styles.h"
#include "formats/input_shapes.h"
#include "import/import_dispatcher.h"
#include "import/import_test_support.h"
#include "json_printing.h"
#include "support/shell_quoted.h"

namespace pellora::import {
namespace {

namespace fs = std::filesystem;
using json::Value;
using testing::Collector;
using testing::nameOf;
using testing::windowsOf;

std::string textOf(const Value& object, std::string_view key) {
    const Value* member = object.find(key);
    return member && member->isString() ? *member->asString() : "<not text>";
}

bool flagOf(const Value& tab, std::string_view key) {
    const Value* member = tab.find(key);
    return member && member->isBool() && *member->asBool();
}

// The records as one line: "session: window=[address "title" /pinned /private /active ...] | ...";
// a part of a browser window has " @N" after its title, a tab group then "{name|colour}".
std::string outlineOf(const std::vector<SessionRecord>& records) {
    std::string out;
    for (const SessionRecord& record : records) {
        if (!out.empty()) out += " | ";
        out += nameOf(record) + ":";
        for (const Value& window : windowsOf(record)) {
            out += " " + textOf(window, "title");
            if (const Value* part = window.find("browserWindow")) out += " @" + json::writeCompact(*part);
            if (const Value* group = window.find("tabGroup"))
                out += "{" + textOf(*group, "name") + "|" + textOf(*group, "color") + "}";
            out += "=[";
            std::string tabs;
            for (const Value& tab : *window.find("tabs")->asArray()) {
                if (!tabs.empty()) tabs += ' ';
                tabs += textOf(tab, "url");
                if (const std::string title = textOf(tab, "title"); !title.empty()) tabs += " \"" + title + "\"";
                if (flagOf(tab, "isPinned")) tabs += " /pinned";
                if (flagOf(tab, "isPrivate")) tabs += " /private";
                if (flagOf(tab, "isActive")) tabs += " /active";
            }
            out += tabs + "]";
        }
    }
    return out;
}

struct TableCase {
    const char* label;
    std::string table;
    std::string outline;  // what outlineOf gives, or the reason of the refusal
    bool refused = false;
    std::size_t leftOut = 0;  // links no tab can open
};

void PrintTo(const TableCase& c, std::ostream* out) { *out << c.label; }

class CsvTables : public ::testing::TestWithParam<TableCase> {};

// Read as a file named "tabs.csv" would be.
TEST_P(CsvTables, ReadAsTheRulesSay) {
    const TableCase& c = GetParam();
    Collector collector;
    const ImportResult imported = importNamed(importCsvTable, TextBuffer(c.table), "tabs", collector.sink);
    const Status& result = imported.status;
    EXPECT_EQ(imported.counts.linksLeftOut, c.leftOut);
    if (c.refused) {
        ASSERT_FALSE(result);
        EXPECT_EQ(result.reason(), c.outline);
        EXPECT_EQ(result.kind(), ErrorKind::Refused);
        EXPECT_TRUE(collector.sessions().empty()) << "a refused table delivers nothing";
        return;
    }
    ASSERT_TRUE(result) << result.reason();
    EXPECT_EQ(outlineOf(collector.sessions()), c.outline);
}

INSTANTIATE_TEST_SUITE_P(
    Columns, CsvTables,
    ::testing::Values(
        TableCase{"TheCsvStylesHeader",
                  "Session,Window,Tab,Title,Address,Pinned,Private,Active,Group,Group colour\r\n"
                  "Work,Mail,1,Inbox,https://m.org/,true,false,true,,\r\n"
                  "Work,Mail,2,,https://m.org/2,false,true,false,,\r\n"
                  "Work,News,1,N,https://n.org/,false,false,false,,\r\n"
                  "Home,Mail,1,H,https://h.org/,,,,,\r\n",
                  "Work: Mail=[https://m.org/ \"Inbox\" /pinned /active https://m.org/2 /private] News=[https://n.org/ \"N\"]"
                  " | Home: Mail=[https://h.org/ \"H\"]"},
        TableCase{"AnyOrderAndLetterCaseUnknownColumnsIgnored",
                  "Notes,TITLE,uRl,Extra\nx,A,https://a.org/,y\n,B,https://b.org/,\n",
                  "tabs: 2 tabs=[https://a.org/ \"A\" https://b.org/ \"B\"]"},
        TableCase{"NamesTrimmedAQuoteAfterASpaceIsPlain", "\" Address \", \"title\"\nabout:a,t\n", "tabs: 1 tab=[about:a]"},
        TableCase{"TheFirstOfTwoColumnsOfOneNameCounts", "url,address,Title,title\nabout:a,about:b,T,U\n",
                  "tabs: 1 tab=[about:a \"T\"]"},
        TableCase{"MissingCellsAreEmptyAndExtraCellsIgnored",
                  "url,title,pinned,session\nabout:a\nabout:b,B,yes,S,more,cells\n",
                  ": 1 tab=[about:a] | S: 1 tab=[about:b \"B\" /pinned]"},
        TableCase{"ByteOrderMarkAndLineEndsOfEveryKind",
                  "\xEF\xBB\xBFurl,title\r\nabout:a,A\nabout:b,B\rabout:c,C\r\nabout:d,D",
                  "tabs: 4 tabs=[about:a \"A\" about:b \"B\" about:c \"C\" about:d \"D\"]"},
        TableCase{"SemicolonsAsSpreadsheetsWriteThem", "Title;URL\r\n\"a;b\";https://a.org/?x=1,2\r\nB;about:b\r\n",
                  "tabs: 2 tabs=[https://a.org/?x=1,2 \"a;b\" about:b \"B\"]"},
        TableCase{"TabsAsSpreadsheetsWriteThem", "\xEF\xBB\xBFtitle\turl\tpinned\nA, a\tabout:a\tyes\n",
                  "tabs: 1 tab=[about:a \"A, a\" /pinned]"},
        TableCase{"CommasFirst", "url,title\nabout:a;b,T;U\n", "tabs: 1 tab=[about:a;b \"T;U\"]"},
        TableCase{"QuotedCellsHoldCommasQuotesAndLineEnds",
                  "url,title\r\n\"https://a.org/?x=1,2\",\"say \"\"hi\"\"\r\nline\nend\"\r\n\"\",\"\"\r\n"
                  "about:b,a\"b\"\r\n\"about:\"\"\",\"\"\"\"\"\"\r\n",
                  "tabs: 3 tabs=[https://a.org/?x=1,2 \"say \"hi\"\r\nline\nend\" about:b \"a\"b\"\" about:\" \"\"\"\"]"},
        TableCase{"FormulaGuardsComeOffTextCells",
                  "session,window,title,url\n'=S,'-W,'@t,'\tabout:u\n'=S,'-W,''=t,\"'\ragain:u\"\n'=S,'-W,'x,about:'\n"
                  "'=S,'-W,''x,'''-1\n",
                  "=S: -W=[\tabout:u \"@t\" \ragain:u \"'=t\" about:' \"'x\"]", false, 1}),
    [](const ::testing::TestParamInfo<TableCase>& info) { return info.param.label; });

INSTANTIATE_TEST_SUITE_P(
    SessionsAndWindows, CsvTables,
    ::testing::Values(
        TableCase{"ASessionStartsWhereItsCellChanges", "session,url\nA,about:a\nA,about:b\nB,about:c\nA,about:d\n",
                  "A: 2 tabs=[about:a about:b] | B: 1 tab=[about:c] | A: 1 tab=[about:d]"},
        TableCase{"AWindowStartsWhereItsCellChanges", "window,url\nW,about:a\nW,about:b\nV,about:c\nW,about:d\n",
                  "tabs: W=[about:a about:b] V=[about:c] W=[about:d]"},
        TableCase{"ANewSessionStartsAWindowOfTheSameName", "session,window,url\nS,W,about:a\nT,W,about:b\nS,W,about:c\n",
                  "S: W=[about:a] | T: W=[about:b] | S: W=[about:c]"},
        TableCase{"AWindowStartsWhereThePlaceDoesNotGrow",
                  "url,tab\nabout:a,1\nabout:b,3\nabout:c,1\nabout:d,1\nabout:e,9\n",
                  "tabs: 2 tabs=[about:a about:b] 1 tab=[about:c] 2 tabs=[about:d about:e]"},
        TableCase{"PlacesMayCountFromZero", "window,tab,url\nW,0,about:a\nW,1,about:b\nW,0,about:c\n",
                  "tabs: W=[about:a about:b] W=[about:c]"},
        TableCase{"AnEmptyPlaceTakesNoPart", "url,tab\nabout:a,2\nabout:b,\nabout:c, 3 \nabout:d,3\n",
                  "tabs: 3 tabs=[about:a about:b about:c] 1 tab=[about:d]"},
        TableCase{"PlacesCountAfreshInEachWindow", "window,tab,url\nW,5,about:a\nV,,about:b\nV,3,about:c\nV,4,about:d\n",
                  "tabs: W=[about:a] V=[about:b about:c about:d]"},
        TableCase{"ARowWithoutAnAddressATabCanOpenStartsNothing",
                  "session,tab,url\nS,1,about:a\nT,1,\nT,2,#top\nT,3,javascript:x\nS,2,about:b\n",
                  "S: 2 tabs=[about:a about:b]", false, 3},
        TableCase{"BlankLinesAreLeftOutUncounted", "url\n\nabout:a\r\n\r\n\nabout:b\n\n",
                  "tabs: 2 tabs=[about:a about:b]"},
        TableCase{"AnEmptySessionCellIsAnEmptyName", "session,url\n,about:a\nS,about:b\n",
                  ": 1 tab=[about:a] | S: 1 tab=[about:b]"}),
    [](const ::testing::TestParamInfo<TableCase>& info) { return info.param.label; });

// Rows that name a tab group make their window the parts of one browser window: a group
// starts where its name or colour changes, a stretch outside any where both are empty.
INSTANTIATE_TEST_SUITE_P(
    TabGroups, CsvTables,
    ::testing::Values(
        TableCase{"GroupsMakeTheirWindowTheirBrowserWindowsParts",
                  "session,window,tab,url,group,group colour\nS,W,1,about:a,,\nS,W,2,about:b,Work,blue\nS,W,3,about:c,Work,blue\n"
                  "S,W,4,about:d,,red\nS,W,5,about:e,,\nS,V,1,about:f,,\nS,V,2,about:g,G,\nT,W,1,about:h,,\nT,W,2,about:i,H,\n",
                  "S: 1 tab @0=[about:a] Work @0{Work|blue}=[about:b about:c] red group @0{|red}=[about:d] 1 tab @0=[about:e] 1 tab @1=[about:f] "
                  "G @1{G|}=[about:g] | T: 1 tab @0=[about:h] H @0{H|}=[about:i]"},
        TableCase{"AnotherColourIsAnotherGroupAndGuardsComeOff",
                  "url,Group,Group Color\nabout:a,'=G,blue\nabout:b,'=G,red\nabout:c,,\n",
                  "tabs: =G @0{=G|blue}=[about:a] =G @0{=G|red}=[about:b] 1 tab @0=[about:c]"}),
    [](const ::testing::TestParamInfo<TableCase>& info) { return info.param.label; });

INSTANTIATE_TEST_SUITE_P(
    Flags, CsvTables,
    ::testing::Values(
        TableCase{"WordsInAnyLetterCase",
                  "url,pinned,private,active\nabout:a,yes,YES,Yes\nabout:b,true,TRUE,True\nabout:c,1, 1 ,1\n"
                  "about:d,no,NO,No\nabout:e,false,FALSE,False\nabout:f,0,0,0\nabout:g,,,\n",
                  "tabs: 7 tabs=[about:a /pinned /private /active about:b /pinned /private /active"
                  " about:c /pinned /private /active about:d about:e about:f about:g]"},
        TableCase{"EachInItsOwnColumn", "active,url,private\nyes,about:a,no\nno,about:b,yes\n\"1\",about:c,\n",
                  "tabs: 3 tabs=[about:a /active about:b /private about:c /active]"}),
    [](const ::testing::TestParamInfo<TableCase>& info) { return info.param.label; });

INSTANTIATE_TEST_SUITE_P(
    Refusals, CsvTables,
    ::testing::Values(
        TableCase{"NoAddressColumn", "session,title,link\nS,t,https://a.org/\n",
                  "the first row names no \"address\" or \"url\" column (its cells are separated by commas)", true},
        TableCase{"NoAddressColumnBetweenSemicolons", "Name;Link\r\nA;https://a.org/\r\n",
                  "the first row names no \"address\" or \"url\" column (its cells are separated by semicolons)", true},
        TableCase{"NoAddressColumnBetweenTabs", "Name\tLink\tNotes,more\n",
                  "the first row names no \"address\" or \"url\" column (its cells are separated by tabs)", true},
        TableCase{"AnAddressColumnOnlyAfterTheFirstRow", "title\nurl\nabout:a\n",
                  "the first row names no \"address\" or \"url\" column (it holds no comma, semicolon or tab between cells)",
                  true},
        TableCase{"NoText", "",
                  "the first row names no \"address\" or \"url\" column (it holds no comma, semicolon or tab between cells)",
                  true},
        TableCase{"OnlyTheHeader", "Session,Window,Tab,Title,Address\r\n", "no links found", true},
        TableCase{"NoRowWithAnAddress", "url,title\n,a\n\"\",b\n", "no links found", true, 2},
        TableCase{"NoRowWithAnAddressATabCanOpen", "url,title\nINSTALL.md,a\n#top,b\n", "no links found", true, 2},
        TableCase{"AnUnclosedQuoteAfterASession", "session,url\nS,a\nT,\"b\r\nc\r\nd\n",
                  "line 3: a quoted cell has no closing quote", true},
        TableCase{"AnUnclosedQuoteInTheHeader", "url,\"title\n", "line 1: a quoted cell has no closing quote", true},
        TableCase{"LinesCountedOverQuotedLineEndsAndLoneCRs", "url,title\r\na,\"x\r\ny\"\rb,\"\"\"\r\n",
                  "line 4: a quoted cell has no closing quote", true},
        TableCase{"TextAfterAClosingQuote", "url\na\n\"b\"c\n",
                  "line 3: something other than a comma or a line end follows a closing quote", true},
        TableCase{"TextAfterAClosingQuoteBetweenSemicolons", "title;url\n\"a\",b;about:a\n",
                  "line 2: something other than a semicolon or a line end follows a closing quote", true},
        TableCase{"AFlagThatIsNone", "session,url,x,Pinned\nS,a,,yes\nT,b,,maybe\n",
                  "row 3, column 4 (\"pinned\"): \"maybe\" is not yes, no, true, false, 1 or 0", true},
        TableCase{"RowsCountedAsASpreadsheetDoes", "url,title,private\na,\"x\ny\",no\n\nb,t,2\n",
                  "row 4, column 3 (\"private\"): \"2\" is not yes, no, true, false, 1 or 0", true},
        TableCase{"ALongOrMultiLineCellIsNotQuoted", "url,active\na,\"x\ny\"\n",
                  "row 2, column 2 (\"active\"): the cell is not yes, no, true, false, 1 or 0", true},
        TableCase{"AFlagInARowWithoutAnAddress", "url,active\n,on\n",
                  "row 2, column 2 (\"active\"): \"on\" is not yes, no, true, false, 1 or 0", true},
        TableCase{"APlaceThatIsNoWholeNumber", "url,tab\na,1\nb,-1\n",
                  "row 3, column 2 (\"tab\"): \"-1\" is not a tab's place (a whole number)", true},
        TableCase{"APlaceTooLong", "url,tab\na,1234567890123456789\n",
                  "row 2, column 2 (\"tab\"): \"1234567890123456789\" is not a tab's place (a whole number)", true}),
    [](const ::testing::TestParamInfo<TableCase>& info) { return info.param.label; });

// ---- telling a table from other text ---------------------------------------------------

TEST(CsvTableRecognition, TheFirstRowNamesAnAddressColumnAndIsNoJson) {
    struct Case {
        const char* text;
        bool table;
    };
    const Case cases[] = {
        {"Session,Window,Tab,Title,Address,Pinned,Private,Active\r\nS,W,1,t,u,,,\r\n", true},
        {"url", true},
        {"\xEF\xBB\xBFtitle, URL \nt,u", true},
        {"\"a,b\",\"Address\"\n", true},
        {"Title;URL\r\nA;https://a.org/\r\n", true},
        {"\xEF\xBB\xBFName\tAddress\n", true},
        {"Name;Link\n", false},
        {"title,link\nt,u\n", false},
        {"title\nurl\n", false},
        {"urls,addresses\n", false},
        {"", false},
        {"\"url\n", false},
        {"\"url\"x,title\n", false},
        {"[\"url\"]", false},
        {"{\"url\": \"a\", \"b\": 1}", false},
        {"\xEF\xBB\xBF \n[url,title]", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(startsLikeCsvTable(c.text), c.table) << c.text;
        const InputShape* shape = shapeByText(c.text, kInputShapes);
        EXPECT_EQ(shape && shape->name == "CSV table", c.table) << c.text;
    }
}

TEST(CsvTableRecognition, AFileIsATableByItsExtensionAndNamesItsSession) {
    testing::ScratchFolder folder("csv-files");
    Collector named;
    ASSERT_TRUE(importFile(folder.write("reading list.csv", "url\nhttps://a.org/\n"), named.sink));
    EXPECT_EQ(outlineOf(named.sessions()), "reading list: 1 tab=[https://a.org/]");

    Collector unnamed;
    ASSERT_TRUE(importFile(folder.write("input", "url\nhttps://a.org/\n"), unnamed.sink, {Naming::Unnamed}));
    EXPECT_EQ(outlineOf(unnamed.sessions()), "standard input: 1 tab=[https://a.org/]");

    // The extension decides: JSON in a .csv file is refused as a table.
    Collector json;
    const Status refused = importFile(folder.write("sessions.csv", "[{\"name\":\"S\",\"windows\":\"[]\"}]"), json.sink).status;
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.reason(), "line 1: something other than a comma or a line end follows a closing quote");
}

// ---- the CSV style read back ------------------------------------------------------------

// Sessions with awkward texts and every combination of flags; `headings`: with the names
// that the CSV style gives a session or window without one ("Session 2", "Window 3").
std::vector<Value> awkwardRecords(bool headings) {
    using exporting::testing::flaggedTab;
    using exporting::testing::record;
    using exporting::testing::tab;
    using exporting::testing::window;
    const auto named = [headings](const char* name, const char* heading) { return Value(headings ? heading : name); };
    json::Array flagged;
    for (int bits = 0; bits < 8; ++bits)
        flagged.push_back(flaggedTab("flags " + std::to_string(bits), "https://f.org/" + std::to_string(bits),
                                     (bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0));
    return {
        record("Work, \"A\"\r\nnext",
               {window("=cmd|' /C calc'!A0", {tab("a,b \"q\"\nline\r\nend\r", "https://a.org/?x=1,2&q=\"3\""),
                                               tab("", "https://a.org/empty-title"), tab("", "https://a.org/")}),
                window(headings ? Value("Window 2") : Value(nullptr), flagged),
                window(named("", "Window 3"), {tab("Caf\xC3\xA9 \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x98\x80",
                                                   "https://xn--a.org/\xC3\xA9")})}),
        record(headings ? Value("Session 2") : Value(nullptr),
               {window("w", {tab("'=already guarded", "about:''-1"), tab("'", "about:''"), tab("'x", "\tabout:'@home"),
                             tab("\t=1", "\rhttps://a.org/=1"), tab("+cmd", "about:-1"),
                             tab("  padded  ", " https://a.org/a b ")})}),
        record("'''@x", {window("'\t", {tab("@", "about:=")}), window("\"", {tab("\"\"", "about:,")})}),
        record(named("   ", "Session 4"), {window(named(" \t", "Window 1"), {tab("t", "about:u")})}),
    };
}

std::string csvOf(const std::vector<Value>& records) { return exporting::renderExportText(exporting::ExportStyle::Csv, records); }

TEST(CsvTableReadBack, TheCsvStyleReadsBackExactly) {
    const std::string exported = csvOf(awkwardRecords(false));
    Collector read;
    const Status imported = importNamed(importCsvTable, TextBuffer(exported), "export", read.sink).status;
    ASSERT_TRUE(imported) << imported.reason();
    EXPECT_EQ(outlineOf(read.sessions()), outlineOf(awkwardRecords(true)));
    EXPECT_EQ(csvOf(read.sessions()), exported);
}

TEST(CsvTableReadBack, TheGuardIsTakenOffExactlyWhereTheWriterPutsIt) {
    // Every cell of up to three characters from these: what the writer makes of it reads back.
    const std::string_view alphabet = "'=-x\t";
    std::vector<std::string> texts = {""};
    for (std::size_t from = 0, length = 0; length < 3; ++length) {
        const std::size_t to = texts.size();
        for (std::size_t i = from; i < to; ++i)
            for (char c : alphabet) texts.push_back(texts[i] + c);
        from = to;
    }
    for (const std::string& text : texts) {
        std::string cell;
        exporting::appendCsvField(cell, text);
        SCOPED_TRACE(cell);
        Collector read;
        ASSERT_TRUE(importNamed(importCsvTable, TextBuffer("title,url\n" + cell + ",about:u\n"), "t", read.sink));
        EXPECT_EQ(outlineOf(read.sessions()), text.empty() ? "t: 1 tab=[about:u]" : "t: 1 tab=[about:u \"" + text + "\"]");
    }
}

// ---- CSV that Python's csv module wrote --------------------------------------------------

using pellora::testing::shellQuoted;

TEST(CsvTableReadBack, CsvThatPythonRewroteReadsBackToTheSameSessions) {
    ASSERT_TRUE(fs::exists(PELLORA_PYTHON3)) << "python3 not found (" PELLORA_PYTHON3 "): run scripts/install-deps";
    struct Rewrite {
        const char* quoting;
        const char* ending;
        const char* columns;
        const char* encoding;
        const char* delimiter = "comma";
    };
    const Rewrite rewrites[] = {
        {"QUOTE_ALL", "lf", "Notes,Active,Private,Pinned,Address,Title,Tab,Window,Session", "utf-8"},
        {"QUOTE_NONNUMERIC", "lf", "session,window,TAB,url,title,extra,pinned,private,active", "utf-8-sig"},
        {"QUOTE_MINIMAL", "crlf", "Title,Address,Session,Window,Pinned,Private,Active,Tab,Comment", "utf-8"},
        {"QUOTE_MINIMAL", "crlf", "Session,Window,Tab,Title,Address,Pinned,Private,Active", "utf-8-sig", "semicolon"},
        // (Python quotes a cell holding a CR only where CR is part of the line end it writes.)
        {"QUOTE_MINIMAL", "crlf", "Notes,url,Title,Session,Window,Tab,Active,Private,Pinned", "utf-8", "tab"},
    };
    testing::ScratchFolder folder("csv-python");
    const std::string exported = csvOf(awkwardRecords(false));
    const fs::path source = folder.write("export.csv", exported);
    for (const Rewrite& r : rewrites) {
        SCOPED_TRACE(std::string(r.quoting) + " " + r.columns + " " + r.delimiter);
        const fs::path target = folder.path() / "rewritten.csv";
        const std::string command = shellQuoted(PELLORA_PYTHON3) + " " + shellQuoted(PELLORA_REWRITE_CSV_SCRIPT) + " " +
                                    shellQuoted(source) + " " + shellQuoted(target) + " " + r.quoting + " " + r.ending + " " +
                                    r.columns + " " + r.encoding + " " + r.delimiter;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const std::string rewritten = testing::readFileBytes(target);
        ASSERT_NE(rewritten, exported);
        Collector read;
        const Status imported = importNamed(importCsvTable, TextBuffer(rewritten), "rewritten", read.sink).status;
        ASSERT_TRUE(imported) << imported.reason();
        EXPECT_EQ(outlineOf(read.sessions()), outlineOf(awkwardRecords(true)));
        EXPECT_EQ(csvOf(read.sessions()), exported);
    }
}

// ---- hostile tables: cost bounded ----------------------------------------------------------

TEST(CsvTableHostile, ARowOfAMillionColumns) {
    std::string table;
    for (int i = 0; i < 1'000'000; ++i) table += "x,";
    table += "url\n";
    for (int i = 0; i < 1'000'000; ++i) table += ",";
    table += "https://a.org/\n";
    for (int i = 0; i < 2'000'000; ++i) table += "\"\",";
    table += "\n";
    Collector read;
    const Status imported = importNamed(importCsvTable, TextBuffer(table), "wide", read.sink).status;
    ASSERT_TRUE(imported) << imported.reason();
    EXPECT_EQ(outlineOf(read.sessions()), "wide: 1 tab=[https://a.org/]");
}

TEST(CsvTableHostile, AHundredMegabyteQuotedCell) {
    constexpr std::size_t kSize = 100u << 20;
    std::string table = "url,title\nhttps://a.org/,\"";
    table.reserve(kSize + 64);
    while (table.size() < kSize) table += "a \"\" b, c\n";
    table += "\"\n";
    Collector read;
    const Status imported = importNamed(importCsvTable, TextBuffer(table), "huge", read.sink).status;
    ASSERT_TRUE(imported) << imported.reason();
    ASSERT_EQ(read.sessions().size(), 1u);
    const Value tab = windowsOf(read.sessions()[0]).at(0).find("tabs")->asArray()->at(0);
    const std::string title = textOf(tab, "title");
    EXPECT_GT(title.size(), kSize * 8 / 10);  // each doubled quote halved
    EXPECT_TRUE(title.starts_with("a \" b, c\na \" b")) << title.substr(0, 40);
}

TEST(CsvTableHostile, AnUnclosedQuoteBeforeAHundredMegabytes) {
    std::string table = "url,title\r\nhttps://a.org/,\"";
    table.append(100u << 20, 'a');
    table += "\r\nhttps://b.org/,t\r\n";
    Collector read;
    const Status imported = importNamed(importCsvTable, TextBuffer(table), "huge", read.sink).status;
    ASSERT_FALSE(imported);
    EXPECT_EQ(imported.reason(), "line 2: a quoted cell has no closing quote");
    EXPECT_TRUE(read.sessions().empty());
}

}  // namespace
}  // namespace pellora::import
