// SPDX-License-Identifier: MIT
// The bookmarks style: a Netscape bookmark file, the HTML that browsers import as bookmarks
// and open as a page of links. One top folder holds a folder per session, which holds a
// folder per browser window, which holds a link per tab, and a folder per tab group among
// them (record/tab_groups.h). Sibling folders never share a name (bookmark_names.h).
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>

#include "export/style_writer.h"
#include "formats/bookmarks/bookmark_names.h"
#include "platform/json_value.h"
#include "record/window_outline.h"

namespace pellora::exporting {

inline constexpr const char* kBookmarksTopFolder = "Pellora sessions";

// The document's head and the opening of the top folder.
void appendBookmarkFileStart(std::string& out);
// The folder of the record and its windows (read with readOutline); `number` is its number
// in the drop (StyleRun::session), which names it when it has no name. A record that holds no
// list of windows gives an empty folder; tabs whose "url" is not text are left out.
// `afterWindow`, when given, is called after each window: a run hands its output on there.
// `sessionNames`, when given, names the folder among the export's session folders.
void appendBookmarkFolder(std::string& out, const json::Value& record, std::size_t number,
                          std::span<const record::OutlineWindow> windows, const std::function<void()>& afterWindow = {},
                          SiblingNames* sessionNames = nullptr);
// Closes the top folder and the document.
void appendBookmarkFileEnd(std::string& out);

extern const StyleWriter kBookmarkFileWriter;

}  // namespace pellora::exporting
