// SPDX-License-Identifier: MIT
#include "formats/markdown/markdown_pieces.h"

#include <algorithm>

namespace pellora::import {
namespace {

// CommonMark limits a link label to 999 characters between its brackets.
constexpr std::size_t kLabelLimit = 1000;

bool endsLine(std::string_view text, std::size_t i) {
    return i >= text.size() || text[i] == '\n' || text[i] == '\r';
}

bool isBlank(std::string_view text, std::size_t i) {
    return i < text.size() && (text[i] == ' ' || text[i] == '\t');
}

bool endsMarker(std::string_view text, std::size_t i) { return endsLine(text, i) || isBlank(text, i); }

// Past white space, block quote markers and list markers from `i`, as far as they go.
std::size_t pastContainerMarkers(std::string_view text, std::size_t i) {
    for (;;) {
        while (isBlank(text, i)) ++i;
        if (i >= text.size()) return i;
        const char c = text[i];
        if (c == '>') {
            ++i;
        } else if ((c == '-' || c == '+' || c == '*') && endsMarker(text, i + 1)) {
            ++i;
        } else if (c >= '0' && c <= '9') {
            std::size_t j = i;
            while (j < text.size() && j - i < 9 && text[j] >= '0' && text[j] <= '9') ++j;
            if (j >= text.size() || (text[j] != '.' && text[j] != ')') || !endsMarker(text, j + 1)) return i;
            i = j + 1;
        } else {
            return i;
        }
    }
}

// Whether the "[" at `open` starts a label that closes with "]:". A label holds no
// unescaped "[", so these scans never overlap and the whole text is read about once.
bool labelClosesWithColon(std::string_view text, std::size_t open) {
    const std::size_t limit = std::min(text.size(), open + 1 + kLabelLimit);
    for (std::size_t k = open + 1; k < limit; ++k) {
        if (text[k] == '\\') {
            ++k;
        } else if (text[k] == '[') {
            return false;
        } else if (text[k] == ']') {
            return k + 1 < text.size() && text[k + 1] == ':';
        }
    }
    return false;
}

bool opensFence(std::string_view text, std::size_t i) {
    const char c = text[i];
    if (c != '`' && c != '~') return false;
    return i + 2 < text.size() && text[i + 1] == c && text[i + 2] == c;
}

// Whether the line at `line` may open a block that reaches past a heading line.
bool mayReachAcross(std::string_view text, std::size_t line) {
    std::size_t i = line;
    while (i < text.size() && i - line < 3 && text[i] == ' ') ++i;
    if (i >= text.size()) return false;
    if (text[i] == '<' || opensFence(text, i)) return true;
    const std::size_t content = pastContainerMarkers(text, line);
    return content < text.size() && text[content] == '[' && labelClosesWithColon(text, content);
}

// "#" or "##" at `line`, then a space, a tab or the line's end.
bool isCuttingHeading(std::string_view text, std::size_t line) {
    if (line >= text.size() || text[line] != '#') return false;
    const std::size_t after = line + 1 < text.size() && text[line + 1] == '#' ? line + 2 : line + 1;
    return endsMarker(text, after);
}

// "-", "+" or "*" at `line`, then a space or a tab, then more than white space: a list item
// that may interrupt a paragraph, and no setext underline.
bool isCuttingListItem(std::string_view text, std::size_t line) {
    if (line + 1 >= text.size() || !isBlank(text, line + 1)) return false;
    const char c = text[line];
    if (c != '-' && c != '+' && c != '*') return false;
    std::size_t i = line + 1;
    while (isBlank(text, i)) ++i;
    return !endsLine(text, i);
}

bool isCut(std::string_view text, std::size_t line) {
    return isCuttingHeading(text, line) || isCuttingListItem(text, line);
}

}  // namespace

bool canReadInPieces(std::string_view text) {
    LineBreaks breaks(text);
    // cmark reads the first line past a byte order mark.
    const std::size_t first = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    for (std::size_t line = first; line < text.size(); line = breaks.nextLineStart(line))
        if (mayReachAcross(text, line)) return false;
    return true;
}

MarkdownPieces::MarkdownPieces(std::string_view text, std::size_t pieceBytes)
    : text_(text), pieceBytes_(std::max<std::size_t>(pieceBytes, 1)), breaks_(text) {}

std::string_view MarkdownPieces::next() {
    const std::size_t start = start_;
    std::size_t end = text_.size();
    if (pieceBytes_ < text_.size() - start) {
        std::size_t line = start + pieceBytes_;
        if (!breaks_.startsLine(line)) line = breaks_.nextLineStart(line);
        while (line < text_.size() && !isCut(text_, line)) line = breaks_.nextLineStart(line);
        end = line;
    }
    start_ = end;
    return text_.substr(start, end - start);
}

}  // namespace pellora::import
