// SPDX-License-Identifier: MIT
// Chromium's bookmarks file: "Bookmarks" in a profile folder (~/.config/chromium/Default),
// the JSON in which Chromium, Chrome, Edge, Brave and Vivaldi keep a profile's bookmarks.
//
// Read by the bookmark files' rule (formats/bookmarks/bookmark_file_importer.h), the roots
// (the bookmarks bar, "Other bookmarks", "Mobile bookmarks", in that order) standing for
// the top of the file: our folder "Pellora sessions" gives a session per folder in it and a
// window per folder in those; any other folder in a root is a session, each folder under it
// that holds links a window. Links directly in a root form one last session named after the
// input. A folder without a name is named by the time it was added, in local time. Links
// no tab can open (javascript:, place:) are left out and counted. Names are read as the
// file holds them: Chromium's import of a bookmark file decodes named references but keeps
// numeric ones as text, so a line feed written "&#10;" comes back as those five characters.
// The checksum is not checked (Chromium itself no longer does); dates of links, GUIDs and
// meta data are not read.
#pragma once

#include <string_view>

#include "import/import_context.h"
#include "platform/result.h"
#include "platform/text_file.h"

namespace pellora::import {

// A JSON object whose first members are Chromium's ("checksum", "roots", "version",
// "sync_metadata") and whose "roots" object starts with one of its roots: any other JSON
// object is told by its first member alone.
bool startsLikeChromiumBookmarks(std::string_view text);

// The whole text is read and checked before the first session is delivered.
Status importChromiumBookmarks(TextBuffer text, ImportContext& context);

}  // namespace pellora::import
