// SPDX-License-Identifier: MIT
// Firefox's own session store: sessionstore.jsonlz4 in the profile, and the files in its
// sessionstore-backups folder (recovery.jsonlz4, recovery.baklz4, previous.jsonlz4,
// upgrade.jsonlz4-<build>), all told by their mozLz4 magic (mozlz4.h); and the same JSON
// without that wrapper, as older Firefox wrote it (sessionstore.js) and as a decompressed
// file holds it, told by its top-level members.
//
// A file is one session, named after the input and the moment Firefox last wrote it
// ("recovery 2026-12-17 09:30"; the input's name alone when the file holds no moment). Each
// open window is a window; its tabs are their current pages, the selected one active, a
// private window's private, pinned ones pinned; tabs that an extension hid are kept, as
// Firefox restores them. A window's tab groups split it: each group is a window titled with
// the group's name (by its colour when it has none, "blue group"; else "tab group"), the
// stretches of tabs outside any group untitled windows ("3 tabs"). Tabs without a page, and
// windows without a tab, are left out; javascript: and place: pages are left out and counted.
//
// Closed windows and closed tabs are read only when the shell sets the format's option
// "firefox" "closed" to "on" (import/format_options.h): then the
// closed windows form a session "<name> (closed windows)" and each open window's closed
// tabs a window (split at its groups alike) of a session "<name> (closed tabs)", both after
// the open one, even when empty, so that every file gives the same three. What a closed
// window kept of its own closed tabs comes back with it in Firefox, not here.
#pragma once

#include <filesystem>
#include <string_view>

#include "import/import_context.h"
#include "platform/result.h"
#include "platform/text_file.h"

namespace pellora::import {

// The format's options: the name the shell gives it, and the option that reads closed
// windows and tabs too.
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
