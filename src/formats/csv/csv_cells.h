// SPDX-License-Identifier: MIT
// Reading RFC 4180 text cell by cell, in one pass, without copying: a cell is a view into
// the text, and only a cell whose quotes are doubled needs copying to read its text.
// Records end at CR LF, LF or a lone CR; a quoted cell may hold any of them. A quote inside
// an unquoted cell is a plain character; after a quoted cell's closing quote only the
// separator, a line end or the end of the text may come. Cells are separated by commas, or
// by another byte as spreadsheets write it in some locales (";", a tab).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace pellora::csv {

struct Cell {
    std::string_view raw;       // the cell's characters, inside the quotes of a quoted cell
    bool doubledQuotes = false;  // raw holds "" for each quote of the text
    bool endsRecord = false;     // the last cell of its record
};

// The cell's text: raw itself, or raw with its quotes halved, written into `scratch`.
std::string_view cellText(const Cell& cell, std::string& scratch);

enum class Fault {
    None,
    UnclosedQuote,     // a quoted cell runs to the end of the text
    TextAfterQuote,    // something other than the separator or a line end after a closing quote
};

class CellReader {
public:
    // Reads `text`, which must outlive the reader, with cells separated by `separator`; a
    // leading UTF-8 byte order mark is skipped.
    explicit CellReader(std::string_view text, char separator = ',');

    // The next cell; false at the end of the text or at a fault. Text without any
    // character holds no record; a line end at the very end closes the last record.
    bool next(Cell& cell);

    Fault fault() const { return fault_; }
    // The line, from 1, where the fault is: where the unclosed quote opens.
    std::size_t faultLine() const;

private:
    bool readQuoted(Cell& cell);
    bool endCell(Cell& cell);

    std::string_view text_;
    char separator_;
    std::array<bool, 256> endsPlainCell_{};  // the separator and the line ends
    std::size_t pos_ = 0;
    bool cellFollows_ = false;  // a separator was read: a cell comes even at the end of the text
    Fault fault_ = Fault::None;
    std::size_t faultAt_ = 0;
};

}  // namespace pellora::csv
