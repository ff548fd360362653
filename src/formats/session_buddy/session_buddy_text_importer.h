// SPDX-License-Identifier: MIT
// Session Buddy's plain-text exports, where they are no link lines (link_lines_importer.h reads
// its flat list of addresses):
//
//   title/URL pairs             a title line, its address on the next line, a blank line
//                               between pairs
//   named groups                a group's name, a blank line, then its addresses or pairs
//   indented groups             collection names at the margin, folder names indented (two
//                               spaces), their addresses or pairs indented further (four)
//
// Pairs and groups without collections are one session named after the input; each named
// group or folder is a window titled by its name, pairs before any name one untitled window.
// In the indented form each collection is a session named by it; where the outline has only
// two levels (names at the margin, links indented) the names are folders. Blank lines only
// part pairs. Session Buddy writes "Untitled" for a link without a title, and "Collection 1",
// "Folder 2" for untitled collections and folders: they come back as such. A line is an
// address when it starts with a scheme ("https:") and holds no white space; any other line
// holds a title or a name. Lines end at LF, CR LF or a lone CR; trailing white space is not
// part of a line.
//
// The whole text is checked before the first session is delivered: a title not followed by
// its address, a name with no links under it, and an indent that matches no level of the
// outline are refused with the line's number ("line 7: ...").
#pragma once

#include <string_view>

#include "import/import_context.h"
#include "platform/result.h"
#include "platform/text_file.h"

namespace pellora::import {

// Whether the text starts as one of these forms does, within its first 64 KiB: its first line
// a title or name at the margin (not JSON's "{" or "["), followed by its address on the next
// line, or by a blank line and then a link, or by an indented outline down to its first link.
bool startsLikeSessionBuddyText(std::string_view text);

Status importSessionBuddyText(TextBuffer text, ImportContext& context);

}  // namespace pellora::import
