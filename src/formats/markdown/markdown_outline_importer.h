// SPDX-License-Identifier: MIT
// Markdown outlines, read with cmark-gfm (the CommonMark reference parser with GitHub's
// table and autolink extensions) as a reader of the page would see them:
//  - a "#" heading (or a "===" underlined one) starts a session named by its text;
//  - a "##" heading (or a "---" underlined one) starts a window titled by its text;
//  - a "###" heading starts a tab group of that window, named by its text: the window is
//    then the parts of one browser window (record/tab_groups.h), its tabs before the group
//    and after a thematic break ("---", "***") that ends a group the stretches outside any;
//  - every link inside a list item, at any depth, or a table is a tab: its address, and its
//    text as plain text for the title (an autolink's text is its address; a bare address,
//    "https://..." or "www.", is an autolink as GitHub reads it);
//  - links before any heading go to a session named after the input; links under a "#"
//    heading before any "##" go to an untitled window ("3 tabs").
// A heading's or link's text is what a renderer shows: escapes and entities decoded
// ("&#10;" is a line feed), emphasis and code spans as their text, an image as its
// description, a soft line break a space, a hard one a line feed, inline HTML tags left out.
// Only headings outside block quotes and lists give structure; deeper headings ("####" on)
// are text inside the window they are in. Links outside list items and tables (in
// paragraphs, headings, block quotes) are prose around the outline, not tabs: they are left
// out, uncounted. A link in a list or table that no tab can open (record/openable_links.h:
// "#top", as a table of contents has it, "INSTALL.md", javascript:) is left out and counted.
// YAML front matter ("---" on the first line, up to "---" or "...") is skipped.
// An input without a single tab fails with "no links found".
//
// The Markdown export style (markdown_style.h) reads back exactly: every session
// name, window title, tab title and address, byte for byte, and the tab groups by their
// names; a tab without a title is written with its address as its text, and so it reads back
// with its address as its title. A NUL character, which CommonMark reads as U+FFFD, is the
// one text that does not.
//
// cmark builds a tree several times the size of its text, so a large text is parsed in
// pieces cut at its "#" and "##" heading lines and its list items at column 0, each piece's
// tree freed before the next (markdown_pieces.h): text that may hold a link
// reference definition, a fenced code block or an HTML block, which may reach across those
// lines, is parsed whole instead (correct before small). The Markdown style's export never
// holds one. (A table ends at a heading or list item line, so no table reaches across a cut.)
#pragma once

#include <cstddef>
#include <string_view>

#include "import/import_context.h"
#include "platform/result.h"
#include "platform/text_file.h"

namespace pellora::import {

// For input whose extension does not decide: whether the first line with anything but white
// space on it is an ATX heading ("#" to "######", then a space, a tab or the line's end) or a
// list item whose content starts with "[", after at most three spaces. JSON and data: text
// are neither.
bool startsLikeMarkdownOutline(std::string_view text);

Status importMarkdownOutline(TextBuffer text, ImportContext& context);

// How much text is parsed at a time when the text can be parsed in pieces.
inline constexpr std::size_t kMarkdownPieceBytes = 64 * 1024;
// The most text read at once past that: cmark's tree of a dense 100 MB line of links takes
// gigabytes, so a longer stretch that cannot be cut (or a text read whole) is refused.
inline constexpr std::size_t kLargestMarkdownPiece = std::size_t{32} << 20;

// importMarkdownOutline with the size of a piece given: pieces of at least `pieceBytes`
// (cut at the first heading or list item line after that many bytes) when the text can be
// cut, else the whole text at once. The import is the same for every piece size, except
// that a piece longer than pieceBytes + kLargestMarkdownPiece is refused, sessions read
// before it kept.
Status readMarkdownOutline(std::string_view text, ImportContext& context,
                           std::size_t pieceBytes = kMarkdownPieceBytes);

}  // namespace pellora::import
