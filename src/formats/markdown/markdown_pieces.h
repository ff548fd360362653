// SPDX-License-Identifier: MIT
// Cutting Markdown text into pieces that a CommonMark parser reads one at a time with the
// same outcome as reading the whole: cmark builds a tree several times the size of its
// input, and a piece's tree is freed before the next piece is read.
//
// A piece ends just before a line that starts, at column 0, with "#" or "##" and then a
// space, a tab or the line's end (an ATX heading), or with "-", "+" or "*", white space and
// something more (a list item). Either closes every block open before it (a list item with
// content interrupts a paragraph, and is no setext underline) unless a fenced code block or
// an HTML block holds it; neither is a lazy continuation line, and at column 0 neither is
// inside a list item. Only link reference definitions (which count for the whole
// document) and those two blocks can reach across such a line, so text that may hold any
// of them is read whole.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/line_breaks.h"

namespace pellora::import {

// Whether no line of the text may open a fenced code block (``` or ~~~ after at most three
// spaces), an HTML block ("<" after at most three spaces) or a link reference definition
// (a "[" that starts a line's content within block quotes and list items, whose label
// closes with "]:"). Ers on the side of "no": one pass, bounded work per line.
bool canReadInPieces(std::string_view text);

// The text's pieces, front to back: each ends at the first heading or list item line that
// starts at or after its start + pieceBytes (never at its start), the last at the end of the
// text.
class MarkdownPieces {
public:
    MarkdownPieces(std::string_view text, std::size_t pieceBytes);

    // The next piece; empty after the last.
    std::string_view next();

private:
    std::string_view text_;
    std::size_t pieceBytes_;
    std::size_t start_ = 0;
    LineBreaks breaks_;
};

}  // namespace pellora::import
