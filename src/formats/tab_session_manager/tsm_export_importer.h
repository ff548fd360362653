// SPDX-License-Identifier: MIT
// Tab Session Manager's JSON export (and its backups): a JSON array of its sessions, each
// with "name", "date" (milliseconds), "tag", "windows" (window id -> tab id -> the browser's
// tab), "windowsInfo" and, where the browser has tab groups, "tabGroups". Exports over
// 32 MB come as several files (NAME.json, NAME_1.json, ...), each an array of whole
// sessions: dropped together, each is read in its turn.
//
// Each session is a record named by its "name" (a session without one, or with only white
// space, is named by its "date" in local time, "yyyy/MM/dd HH:mm:ss"); each of its windows
// a window, in the file's order, its tabs in the order of their "index", with address,
// title, pinned, active, and private ("incognito", or Firefox's private container). A window
// whose tabs are in tab groups becomes the parts of one browser window
// (record/tab_groups.h): each group a part titled by its "title" (by its colour when it has
// none), with its colour and collapsed flag, the stretches of tabs outside any group
// untitled parts. Windows without tabs are left out; javascript: and place: tabs are left
// out and counted. Tags, favicons, window geometry and the tool's ids are not kept.
#pragma once

#include <string_view>

#include "import/import_context.h"
#include "platform/result.h"
#include "platform/text_file.h"

namespace pellora::import {

// A JSON array whose first element is an object with "windows" an object and one of the
// members only this tool writes ("windowsNumber", "tabsNumber", "sessionStartTime"): a
// record of Pellora's own (its "windows" is text) is never taken for one.
bool startsLikeTsmExport(std::string_view text);

// The whole text is read and checked before the first session is delivered.
Status importTsmExport(TextBuffer text, ImportContext& context);

}  // namespace pellora::import
