// SPDX-License-Identifier: MIT
// The chromium style: a whole "Bookmarks" file for a Chromium profile (Chromium, Chrome,
// Edge, Brave, Vivaldi) that is not running. On the bookmarks bar one folder "Pellora
// sessions" holds a folder per session, which holds a folder per window, which holds a link
// per tab named by the tab's title; "Other bookmarks" and "Mobile bookmarks" are empty.
//
// - Folders are named as in the bookmarks style ("Session N", "Window N" where a record has
//   no usable name or title); links keep their titles exactly, an empty one empty.
// - Tabs whose "url" is not text are left out; flags are not kept (bookmarks have none).
// - Every node gets an id (the permanent folders 1, 2 and 3, ours from 5 on, in order), a
//   GUID (the permanent folders' fixed ones, ours fresh for each export) and the export's
//   time; the file ends with the MD5 checksum Chromium computes (bookmarks_checksum.h).
#pragma once

#include "export/style_writer.h"

namespace pellora::exporting {

extern const StyleWriter kChromiumBookmarksWriter;

}  // namespace pellora::exporting
