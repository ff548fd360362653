// SPDX-License-Identifier: MIT
// The CSV style (RFC 4180: CRLF line ends, fields quoted where needed): a header row, then one
// row per tab with its session, window, place, title, address, flags and tab group. A browser
// window's parts (record/tab_groups.h) are one window of the table, its tabs numbered through;
// the tabs of a group name it and its colour in the last two columns, which are always there
// (the header is written before the first record is read) and empty outside any group.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "export/style_writer.h"
#include "platform/json_value.h"
#include "record/window_outline.h"

namespace pellora::exporting {

void appendCsvHeader(std::string& out);
// The rows of the record's windows (read with readOutline); `number` is its number in the
// drop (StyleRun::session), which names it when it has no name. Tabs whose "url" is not
// text are left out; a flag that is not a boolean is an empty field.
// `afterWindow`, when given, is called after each window: a run hands its output on there.
void appendCsvRows(std::string& out, const json::Value& record, std::size_t number,
                   std::span<const record::OutlineWindow> windows, const std::function<void()>& afterWindow = {});

// One text field. Page titles come from web pages: a field that a spreadsheet would take as
// a formula (starting with =, +, -, @, a tab or a carriage return, after any apostrophes) gets
// a leading apostrophe, which makes a spreadsheet take the cell as text: LibreOffice Calc
// evaluates none and shows the apostrophe as part of the text ("'=SUM(1,2)"). The CSV importer
// takes it off again (csv_formula_guard.h).
void appendCsvField(std::string& out, std::string_view text);

extern const StyleWriter kCsvTableWriter;

}  // namespace pellora::exporting
