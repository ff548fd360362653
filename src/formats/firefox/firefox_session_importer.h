// SPDX-License-Identifier: MIT
// Firefox's own session store: sessionstore.jsonlz4 in the profile, and the files in its
// sessionstore-backups folder (recovery.jsonlz4, recovery.baklz4, previous.jsonlz4,
// upgrade.jsonlz4-<build>), all told by their mozLz4 magic (mozlz4.h); and the same JSON
// without that wrapper, as older Firefox wrote it (sessionstore.js) and as a decompressed
// file holds it, told by its top-level members.
//
// A file is one session, named after the input and the moment Firefox last wrote it
// ("recovery 2026-12-17 09:30"; the input's name alone when the file holds no moment). Each
// open window is a browser window of the record (record/tab_groups.h), so that a style that
// writes Firefox windows knows them from other windows; its tabs are their current pages,
// the selected one active, a private window's private, pinned ones pinned; tabs that an
// extension hid are kept, as Firefox restores them. A window's tab groups split it into
// parts: each group a window titled with the group's name (by its colour when it has none,
// "blue group"; else "tab group") that keeps its colour (Firefox's "gray" is the record's
// "grey"; a colour that is none of the nine is left empty) and whether it is collapsed, the
// stretches of tabs outside any group untitled windows ("3 tabs"); a window without groups
// is one part. Tabs without a page, and windows without a tab, are left out; javascript: and
// place: pages are left out and counted.
//
// What Firefox keeps of what was closed is read only when the shell sets the format's option
// "firefox" "closed" to "on" (import/format_options.h): then four sessions follow the open
// one, even when empty, so that every file gives the same five: "<name> (closed windows)",
// a browser window for each; "<name> (closed tabs)", the closed tabs of each open window and
// then of each closed window, a browser window for each (split at its groups alike);
// "<name> (closed groups)", the groups closed in each open and then each closed window, a
// browser window of them for each, and "<name> (saved groups)", one browser window of them.
#pragma once

#include <filesystem>
#include <string_view>

#include "import/import_context.h"
#include "platform/result.h"
#include "platform/text_file.h"

namespace pellora::import {

// The format's options: the name the shell gives it, and the option that reads closed
// windows, tabs and groups, and saved groups, too.
inline constexpr std::string_view kFirefoxFormat = "firefox";
inline constexpr std::string_view kReadClosedOption = "closed";

// Whether the first bytes start with the mozLz4 magic.
bool startsLikeFirefoxSession(std::string_view firstBytes);

// Reads, decodes and imports a session store file.
Status importFirefoxSession(const std::filesystem::path& path, ImportContext& context);

// Whether the text (past a byte order mark) is a JSON object whose top-level members name
// "windows" and either "session" or a "version" of ["sessionrestore", ...], and none
// "sessions", which makes a sessions document. Only the member names are read, and the
// object must close; the values are skipped, not checked.
bool startsLikeFirefoxSessionJson(std::string_view text);

// Imports the session store's JSON text (what the container holds; a leading byte order
// mark is skipped). The whole text is read and checked before the first session is delivered.
Status importFirefoxSessionJson(TextBuffer json, ImportContext& context);

}  // namespace pellora::import
