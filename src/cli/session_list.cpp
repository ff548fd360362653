// SPDX-License-Identifier: MIT
#include "cli/session_list.h"

#include <algorithm>
#include <cwchar>

#include "cli/terminal_text.h"
#include "record/record_windows.h"

namespace pellora::cli {
namespace {

// A control character, or a tab that would break the columns, is shown as a space.
bool shownAsSpace(char32_t c) { return isTerminalControl(c) || c == U'\t'; }

std::size_t columnsOfCodePoint(char32_t c) {
    if (shownAsSpace(c)) return 1;
    const int width = ::wcwidth(static_cast<wchar_t>(c));
    return width < 0 ? 1 : static_cast<std::size_t>(width);
}

std::string padded(const std::string& text, std::size_t width, bool right) {
    const std::size_t columns = columnsOf(text);
    const std::string pad(width > columns ? width - columns : 0, ' ');
    return right ? pad + text : text + pad;
}

void appendEscaped(std::string& out, const std::string& text) {
    for (const char c : text) {
        switch (c) {
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\\': out += "\\\\"; break;
        default: out += c;
        }
    }
}

}  // namespace

std::size_t columnsOf(const std::string& text) {
    std::size_t columns = 0;
    for (std::size_t at = 0, length = 0; at < text.size(); at += length) columns += columnsOfCodePoint(decodeAt(text, at, length));
    return columns;
}

std::string fitToColumns(const std::string& text, std::size_t width) {
    const bool cut = columnsOf(text) > width;
    const std::size_t room = cut ? (width > 0 ? width - 1 : 0) : width;
    std::string out;
    std::size_t columns = 0;
    for (std::size_t at = 0, length = 0; at < text.size(); at += length) {
        const char32_t c = decodeAt(text, at, length);
        const std::size_t w = columnsOfCodePoint(c);
        if (columns + w > room) break;
        columns += w;
        if (shownAsSpace(c)) out += ' ';
        else out.append(text, at, length);
    }
    if (cut && width > 0) out += "\u2026";
    return out;
}

std::string withThousands(std::size_t number) {
    const std::string digits = std::to_string(number);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

void SessionList::add(std::size_t number, const std::string& file, const json::Value& record) {
    const record::WindowCount count = record::countWindows(record::readOutline(record, outline_));
    rows_.push_back(Row{number, file, record::sessionHeading(record, number), count.windows, count.tabs});
}

std::string SessionList::forTerminal(std::size_t width) const {
    std::size_t windows = 0, tabs = 0;
    std::size_t numberWidth = 1, fileWidth = 4, windowsWidth = 7, tabsWidth = 4;
    for (const Row& row : rows_) {
        windows += row.windows;
        tabs += row.tabs;
        numberWidth = std::max(numberWidth, std::to_string(row.number).size());
        fileWidth = std::max(fileWidth, columnsOf(row.file));
        windowsWidth = std::max(windowsWidth, withThousands(row.windows).size());
        tabsWidth = std::max(tabsWidth, withThousands(row.tabs).size());
    }
    // The name takes what is left, at least 16 columns: long file names give way first.
    const std::size_t fixed = numberWidth + windowsWidth + tabsWidth + 8;
    fileWidth = std::min(fileWidth, width > fixed + 16 + 4 ? width - fixed - 16 : 4);
    const std::size_t nameWidth = width > fixed + fileWidth ? std::max<std::size_t>(width - fixed - fileWidth, 4) : 4;

    auto line = [&](const std::string& number, const std::string& file, const std::string& name,
                    const std::string& w, const std::string& t) {
        std::string out = padded(number, numberWidth, true) + "  " + padded(fitToColumns(file, fileWidth), fileWidth, false) +
                          "  " + padded(fitToColumns(name, nameWidth), nameWidth, false) + "  " +
                          padded(w, windowsWidth, true) + "  " + padded(t, tabsWidth, true);
        while (!out.empty() && out.back() == ' ') out.pop_back();
        return out + '\n';
    };
    std::string out = line("#", "File", "Name", "Windows", "Tabs");
    for (const Row& row : rows_)
        out += line(std::to_string(row.number), row.file, row.name, withThousands(row.windows), withThousands(row.tabs));
    out += withThousands(rows_.size()) + (rows_.size() == 1 ? " session, " : " sessions, ") + withThousands(windows) +
           (windows == 1 ? " window, " : " windows, ") + withThousands(tabs) + (tabs == 1 ? " tab\n" : " tabs\n");
    return out;
}

std::string SessionList::tabSeparated() const {
    std::string out = "number\tfile\tname\twindows\ttabs\n";
    std::size_t windows = 0, tabs = 0;
    for (const Row& row : rows_) {
        windows += row.windows;
        tabs += row.tabs;
        out += std::to_string(row.number) + '\t';
        appendEscaped(out, row.file);
        out += '\t';
        appendEscaped(out, row.name);
        out += '\t' + std::to_string(row.windows) + '\t' + std::to_string(row.tabs) + '\n';
    }
    out += "total\t\t" + withThousands(rows_.size()) + (rows_.size() == 1 ? " session\t" : " sessions\t") + std::to_string(windows) + '\t' +
           std::to_string(tabs) + '\n';
    return out;
}

}  // namespace pellora::cli
