// SPDX-License-Identifier: MIT
#include "formats/csv/csv_cells.h"

#include <cstring>

namespace pellora::csv {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

std::string_view cellText(const Cell& cell, std::string& scratch) {
    if (!cell.doubledQuotes) return cell.raw;
    scratch.clear();
    std::size_t from = 0;
    for (std::size_t quote; (quote = cell.raw.find('"', from)) != std::string_view::npos; from = quote + 2)
        scratch.append(cell.raw, from, quote + 1 - from);
    scratch.append(cell.raw, from);
    return scratch;
}

CellReader::CellReader(std::string_view text, char separator) : text_(text), separator_(separator) {
    for (const char ending : {separator, '\r', '\n'}) endsPlainCell_[static_cast<unsigned char>(ending)] = true;
    if (text_.starts_with(kByteOrderMark)) pos_ = kByteOrderMark.size();
}

bool CellReader::next(Cell& cell) {
    if (fault_ != Fault::None) return false;
    if (pos_ == text_.size() && !cellFollows_) return false;
    cell.doubledQuotes = false;
    if (pos_ < text_.size() && text_[pos_] == '"') {
        if (!readQuoted(cell)) return false;
    } else {
        const char* const begin = text_.data() + pos_;
        const char* const end = text_.data() + text_.size();
        const char* p = begin;
        while (p != end && !endsPlainCell_[static_cast<unsigned char>(*p)]) ++p;
        cell.raw = std::string_view(begin, static_cast<std::size_t>(p - begin));
        pos_ += cell.raw.size();
    }
    return endCell(cell);
}

bool CellReader::readQuoted(Cell& cell) {
    const std::size_t open = pos_;
    const char* const end = text_.data() + text_.size();
    const char* p = text_.data() + open + 1;
    for (;;) {
        const void* quote = std::memchr(p, '"', static_cast<std::size_t>(end - p));
        if (!quote) {
            fault_ = Fault::UnclosedQuote;
            faultAt_ = open;
            return false;
        }
        p = static_cast<const char*>(quote);
        if (p + 1 == end || p[1] != '"') break;
        cell.doubledQuotes = true;
        p += 2;
    }
    const char* const begin = text_.data() + open + 1;
    cell.raw = std::string_view(begin, static_cast<std::size_t>(p - begin));
    pos_ = static_cast<std::size_t>(p + 1 - text_.data());
    if (pos_ < text_.size() && !endsPlainCell_[static_cast<unsigned char>(text_[pos_])]) {
        fault_ = Fault::TextAfterQuote;
        faultAt_ = pos_;
        return false;
    }
    return true;
}

bool CellReader::endCell(Cell& cell) {
    cellFollows_ = false;
    cell.endsRecord = true;
    if (pos_ == text_.size()) return true;
    const char ending = text_[pos_++];
    if (ending == separator_) {
        cellFollows_ = true;
        cell.endsRecord = false;
    } else if (ending == '\r' && pos_ < text_.size() && text_[pos_] == '\n') {
        ++pos_;
    }
    return true;
}

std::size_t CellReader::faultLine() const {
    // A fault is never at a line end, so a CR before it has a byte after it.
    std::size_t line = 1;
    for (std::size_t i = 0; i < faultAt_; ++i)
        if (text_[i] == '\n' || (text_[i] == '\r' && text_[i + 1] != '\n')) ++line;
    return line;
}

}  // namespace pellora::csv
