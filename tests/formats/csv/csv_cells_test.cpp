// SPDX-License-Identifier: MIT
// RFC 4180 text read cell by cell: where cells and records end, quoted cells' text, and
// the faults with their lines.
#include "formats/csv/csv_cells.h"

#include <gtest/gtest.h>

namespace pellora::csv {
namespace {

// The cells as text, "|" between cells and "/" after each record's last; then the fault.
std::string cellsOf(std::string_view text) {
    CellReader reader(text);
    Cell cell;
    std::string out;
    std::string scratch;
    while (reader.next(cell)) {
        out += cellText(cell, scratch);
        out += cell.endsRecord ? "/" : "|";
    }
    if (reader.fault() == Fault::UnclosedQuote) out += "<unclosed at line " + std::to_string(reader.faultLine()) + ">";
    if (reader.fault() == Fault::TextAfterQuote) out += "<text after quote at line " + std::to_string(reader.faultLine()) + ">";
    return out;
}

TEST(CsvCells, RecordsAndCellsEndWhereRfc4180SaysAndLineEndsOfEveryKind) {
    struct Case {
        std::string_view text;
        std::string cells;
    };
    const Case cases[] = {
        {"", ""},
        {"\xEF\xBB\xBF", ""},
        {"a", "a/"},
        {"a,b\r\nc,d\r\n", "a|b/c|d/"},
        {"a,b\nc", "a|b/c/"},
        {"a\rb\r\n\nc", "a/b//c/"},
        {"a,", "a|/"},
        {",", "|/"},
        {"\r\n", "/"},
        {"\xEF\xBB\xBF" "a,\xEF\xBB\xBF", "a|\xEF\xBB\xBF/"},
        {"\"\"", "/"},
        {"\"a,b\",\"c\r\nd\"\n", "a,b|c\r\nd/"},
        {"\"say \"\"hi\"\"\",\"\"\"\"", "say \"hi\"|\"/"},
        {"a\"b,\"c\"\"\"", "a\"b|c\"/"},
        {" \"a\" ", " \"a\" /"},
    };
    for (const Case& c : cases) EXPECT_EQ(cellsOf(c.text), c.cells) << c.text;
}

TEST(CsvCells, FaultsStopTheReadingAndTellTheirLine) {
    struct Case {
        std::string_view text;
        std::string cells;
    };
    const Case cases[] = {
        {"\"", "<unclosed at line 1>"},
        {"a\n\"b\"\"", "a/<unclosed at line 2>"},
        {"a\r\n\"x\ny\"\r\rb,\"c", "a/x\ny//b|<unclosed at line 5>"},
        {"\"a\"b", "<text after quote at line 1>"},
        {"a\n\"a\" ,b", "a/<text after quote at line 2>"},
    };
    for (const Case& c : cases) EXPECT_EQ(cellsOf(c.text), c.cells) << c.text;
}

}  // namespace
}  // namespace pellora::csv
