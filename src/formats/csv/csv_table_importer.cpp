// SPDX-License-Identifier: MIT
#include "formats/csv/csv_table_importer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/csv/csv_cells.h"
#include "formats/csv/csv_formula_guard.h"
#include "import/outline_builder.h"
#include "platform/ascii_case.h"
#include "record/openable_links.h"

namespace pellora::import {
namespace {

enum Column : std::uint8_t {
    kSession, kWindow, kTab, kTitle, kAddress, kPinned, kPrivate, kActive, kGroup, kGroupColour, kColumns
};
constexpr std::uint8_t kIgnored = kColumns;
constexpr std::array<std::string_view, kColumns> kColumnNames{"session", "window", "tab",    "title", "address",
                                                              "pinned",  "private", "active", "group", "group colour"};
constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

constexpr auto isWord = equalsIgnoringAsciiCase;

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::optional<Column> columnNamed(std::string_view name) {
    name = trimmed(name);
    if (isWord(name, "url")) return kAddress;
    // Session Buddy's names for its sessions and windows.
    if (isWord(name, "collection")) return kSession;
    if (isWord(name, "folder")) return kWindow;
    if (isWord(name, "group color")) return kGroupColour;
    for (std::uint8_t column = 0; column < kColumns; ++column)
        if (isWord(name, kColumnNames[column])) return static_cast<Column>(column);
    return std::nullopt;
}

// Which column each place of a row holds; of two columns of one name, the first counts.
struct Header {
    std::vector<std::uint8_t> columnAt;        // by place; places past its end are ignored
    std::array<std::size_t, kColumns> placeOf;  // kAbsent: the header has no such column
    std::size_t cells = 0;
    bool has(Column column) const { return placeOf[column] != kAbsent; }
};

// The first row as a header; nothing when the text holds no row or the row has a fault.
std::optional<Header> readHeader(csv::CellReader& reader) {
    Header header;
    header.placeOf.fill(kAbsent);
    csv::Cell cell;
    for (std::size_t place = 0; reader.next(cell); ++place) {
        header.cells = place + 1;
        const std::optional<Column> column = columnNamed(cell.raw);
        if (column && !header.has(*column)) {
            header.placeOf[*column] = place;
            header.columnAt.resize(place + 1, kIgnored);
            header.columnAt[place] = *column;
        }
        if (cell.endsRecord) return header;
    }
    return std::nullopt;
}

// The separators that spreadsheets write between cells, in the order they are tried.
constexpr std::array<char, 3> kSeparators{',', ';', '\t'};

std::string_view separatorName(char separator, bool plural) {
    switch (separator) {
    case ';': return plural ? "semicolons" : "a semicolon";
    case '\t': return plural ? "tabs" : "a tab";
    default: return plural ? "commas" : "a comma";
    }
}

// The first separator with which the first row names an address column.
std::optional<char> separatorWithAddress(std::string_view text) {
    for (const char separator : kSeparators) {
        csv::CellReader reader(text, separator);
        const std::optional<Header> header = readHeader(reader);
        if (header && reader.fault() == csv::Fault::None && header->has(kAddress)) return separator;
    }
    return std::nullopt;
}

// The table's separator: the one that finds the address column, else the one that splits
// the first row into the most cells (a comma when none splits it), for the reason to name.
char separatorOf(std::string_view text) {
    if (const std::optional<char> separator = separatorWithAddress(text)) return *separator;
    char seen = ',';
    std::size_t most = 1;
    for (const char separator : kSeparators) {
        csv::CellReader reader(text, separator);
        const std::optional<Header> header = readHeader(reader);
        if (header && reader.fault() == csv::Fault::None && header->cells > most) {
            most = header->cells;
            seen = separator;
        }
    }
    return seen;
}

// One data row's cells by column; a column that the header or the row lacks is empty.
struct Row {
    std::array<csv::Cell, kColumns> cells;
    std::size_t number = 1;  // as a spreadsheet numbers it: the header is row 1
};

bool readRow(csv::CellReader& reader, const Header& header, Row& row) {
    row.cells.fill({});
    ++row.number;
    csv::Cell cell;
    for (std::size_t place = 0; reader.next(cell); ++place) {
        if (place < header.columnAt.size() && header.columnAt[place] != kIgnored) row.cells[header.columnAt[place]] = cell;
        if (cell.endsRecord) return true;
    }
    return false;
}

// A flag's value; nothing when the cell holds none of the words.
std::optional<bool> flagValue(std::string_view text) {
    text = trimmed(text);
    if (text.empty() || isWord(text, "no") || isWord(text, "false") || text == "0") return false;
    if (isWord(text, "yes") || isWord(text, "true") || text == "1") return true;
    return std::nullopt;
}

// A tab's place: a whole number, or nothing for an empty cell.
struct Place {
    bool valid = true;
    std::optional<std::uint64_t> value;
};

Place placeValue(std::string_view text) {
    text = trimmed(text);
    if (text.empty()) return {};
    if (text.size() > 18 || text.find_first_not_of("0123456789") != std::string_view::npos) return {false, {}};
    std::uint64_t value = 0;
    for (const char digit : text) value = value * 10 + static_cast<std::uint64_t>(digit - '0');
    return {true, value};
}

// ---- checking the whole table first ----------------------------------------------------

std::string cellAt(const Row& row, const Header& header, Column column) {
    return "row " + std::to_string(row.number) + ", column " + std::to_string(header.placeOf[column] + 1) + " (\"" +
           std::string(kColumnNames[column]) + "\")";
}

// A cell's text in a reason, which stays one short line.
std::string shown(std::string_view text) {
    const bool plain = text.size() <= 24 && std::none_of(text.begin(), text.end(), [](char c) {
                           return static_cast<unsigned char>(c) < 0x20 || c == '\x7F' || c == '"';
                       });
    if (!plain) return "the cell";
    std::string quoted(1, '"');
    return quoted.append(text) += '"';
}

Status checkRow(const Row& row, const Header& header, std::string& scratch) {
    // A cell that is not empty has its column in the header.
    if (const std::string_view place = csv::cellText(row.cells[kTab], scratch); !placeValue(place).valid)
        return Error{cellAt(row, header, kTab) + ": " + shown(place) + " is not a tab's place (a whole number)"};
    for (const Column flag : {kPinned, kPrivate, kActive})
        if (const std::string_view text = csv::cellText(row.cells[flag], scratch); !flagValue(text))
            return Error{cellAt(row, header, flag) + ": " + shown(text) + " is not yes, no, true, false, 1 or 0"};
    return {};
}

Error faultReason(const csv::CellReader& reader, char separator) {
    const std::string line = "line " + std::to_string(reader.faultLine());
    if (reader.fault() == csv::Fault::UnclosedQuote) return Error{line + ": a quoted cell has no closing quote"};
    return Error{line + ": something other than " + std::string(separatorName(separator, false)) +
                 " or a line end follows a closing quote"};
}

Error noAddressReason(const std::optional<Header>& header, char separator) {
    const std::string reason = "the first row names no \"address\" or \"url\" column";
    if (header && header->cells > 1) return Error{reason + " (its cells are separated by " + std::string(separatorName(separator, true)) + ")"};
    return Error{reason + " (it holds no comma, semicolon or tab between cells)"};
}

// The header of a table whose every row reads: one pass over the text, so that a table
// that fails delivers nothing.
Result<Header> checkTable(std::string_view text, char separator) {
    csv::CellReader reader(text, separator);
    std::optional<Header> header = readHeader(reader);
    if (reader.fault() != csv::Fault::None) return faultReason(reader, separator);
    if (!header || !header->has(kAddress)) return noAddressReason(header, separator);
    Row row;
    std::string scratch;
    while (readRow(reader, *header, row))
        if (Status checked = checkRow(row, *header, scratch); !checked) return checked.error();
    if (reader.fault() != csv::Fault::None) return faultReason(reader, separator);
    return std::move(*header);
}

// ---- building the outline of a checked table --------------------------------------------

class TableOutline {
public:
    TableOutline(const Header& header, ImportContext& context)
        : header_(header), builder_(context.sink, std::string(context.inputName)), counts_(context.counts) {}

    void add(const Row& row);
    Status finish() { return builder_.finish(); }

private:
    // A text cell's text, its formula guard taken off.
    std::string_view text(const Row& row, Column column) {
        return withoutFormulaGuard(csv::cellText(row.cells[column], scratch_[column]));
    }
    bool flag(const Row& row, Column column) {
        return flagValue(csv::cellText(row.cells[column], scratch_[column])).value_or(false);
    }
    void startWindow(std::string_view window);
    void followGroup(const Row& row);

    const Header& header_;
    OutlineBuilder builder_;
    ImportCounts& counts_;
    std::array<std::string, kColumns> scratch_;  // the text of cells whose quotes are doubled
    bool started_ = false;
    std::string session_;
    std::string window_;
    std::optional<std::uint64_t> lastPlace_;
    // The open window's number in its session, and its tab group: a window whose rows name a
    // group is the parts of one browser window (record/tab_groups.h).
    std::uint64_t windows_ = 0;
    std::uint64_t windowNumber_ = 0;
    bool inParts_ = false;
    bool inGroup_ = false;
    std::string group_;
    std::string groupColour_;
};

void TableOutline::add(const Row& row) {
    const std::string_view address = text(row, kAddress);
    if (record::noTabCanOpen(address)) {
        // A row without anything in it is no link.
        if (std::any_of(row.cells.begin(), row.cells.end(), [](const csv::Cell& cell) { return !cell.raw.empty(); }))
            ++counts_.linksLeftOut;
        return;
    }
    // A column that the header lacks reads empty in every row, and so never changes.
    const std::string_view session = text(row, kSession);
    const std::string_view window = text(row, kWindow);
    const std::optional<std::uint64_t> place = placeValue(csv::cellText(row.cells[kTab], scratch_[kTab])).value;
    const bool newSession = !started_ || session != session_;
    const bool newWindow = newSession || window != window_ || (place && lastPlace_ && *place <= *lastPlace_);
    started_ = true;
    if (newSession) windows_ = 0;
    if (newSession && header_.has(kSession)) {
        session_.assign(session);
        builder_.startSession(session_);
    }
    if (newWindow) startWindow(window);
    if (newWindow || place) lastPlace_ = place;
    followGroup(row);
    builder_.addTab({.url = address,
                     .title = text(row, kTitle),
                     .pinned = flag(row, kPinned),
                     .isPrivate = flag(row, kPrivate),
                     .active = flag(row, kActive)});
}

void TableOutline::startWindow(std::string_view window) {
    window_.assign(window);
    if (header_.has(kWindow))
        builder_.startWindow(window_);
    else
        builder_.startUntitledWindow();
    windowNumber_ = windows_++;
    inParts_ = inGroup_ = false;
}

// A row that names a group other than the last row's starts it; one outside any group after
// a group starts a stretch of its browser window.
void TableOutline::followGroup(const Row& row) {
    const std::string_view group = text(row, kGroup);
    const std::string_view colour = text(row, kGroupColour);
    if (group.empty() && colour.empty()) {
        if (inGroup_) builder_.startWindowPart(windowNumber_);
        inGroup_ = false;
        return;
    }
    if (inGroup_ && group == group_ && colour == groupColour_) return;
    group_.assign(group);
    groupColour_.assign(colour);
    if (!inParts_) builder_.continueAsWindowPart(windowNumber_);
    builder_.startGroup(windowNumber_, {group_, groupColour_, false});
    inParts_ = inGroup_ = true;
}

}  // namespace

bool startsLikeCsvTable(std::string_view text) {
    const std::string_view content = text.starts_with(kByteOrderMark) ? text.substr(kByteOrderMark.size()) : text;
    const std::size_t first = content.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && (content[first] == '[' || content[first] == '{')) return false;
    return separatorWithAddress(text).has_value();
}

Status importCsvTable(TextBuffer buffer, ImportContext& context) {
    const std::string_view text = buffer.text();
    const char separator = separatorOf(text);
    const Result<Header> header = checkTable(text, separator);
    if (!header) return header.error();
    csv::CellReader reader(text, separator);
    (void)readHeader(reader);
    TableOutline outline(header.value(), context);
    Row row;
    while (readRow(reader, header.value(), row)) outline.add(row);
    return outline.finish();
}

}  // namespace pellora::import
