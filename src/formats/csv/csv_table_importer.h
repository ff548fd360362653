// SPDX-License-Identifier: MIT
// CSV tables (RFC 4180, csv_cells.h) of one tab a row, under a header row that
// names the columns, in any order and letter case; columns of other names are ignored.
// Cells are separated by commas, semicolons or tabs, as spreadsheets write them: the first
// of the three with which the header row names an address column.
//
//   address (or url)   the tab's address; required. A row whose address no tab can open
//                      (record/openable_links.h; empty too) is left out, counted unless
//                      the whole row is empty, and starts no session or window.
//   title              the tab's title
//   session (or collection)  a session starts where it changes (two sessions of one name
//                      in a row read as one); without it, one session is named after the input
//   window (or folder) a window starts where it changes, and with every session; without
//                      it, windows are untitled
//   tab                the tab's place: a window also starts where it does not grow (an
//                      empty cell takes no part), which tells apart two windows of one title
//   pinned, private, active   yes, no, true, false, 1 or 0 in any letter case; empty is no
//   group, group colour (or group color)   the tab's tab group, by its name and colour: a
//                      window whose rows name a group is the parts of one browser window
//                      (record/tab_groups.h), a group starting where either cell changes, a
//                      stretch outside any group where both are empty
//
// Missing cells at the end of a row are empty, cells past the header's are ignored. A text
// cell (session, window, title, address, group, group colour) written with the formula guard
// (csv_formula_guard.h) loses its apostrophe, so that the CSV style reads back as
// it was written. A table with an unclosed quote, a flag or place that is none in any row,
// or no address column is refused as a whole, before any session is delivered.
#pragma once

#include <string_view>

#include "import/import_context.h"
#include "platform/result.h"
#include "platform/text_file.h"

namespace pellora::import {

// Text whose first row names an address or url column, with one of the separators, and
// that does not start as JSON does.
bool startsLikeCsvTable(std::string_view text);

// The input's name names the session of a table without a session column.
Status importCsvTable(TextBuffer text, ImportContext& context);

}  // namespace pellora::import
