// SPDX-License-Identifier: MIT
// Session Buddy's JSON files (a tab manager for Chromium browsers), of both its generations:
//
//   export (current)  {"collections": [{"title", "folders": [{"title", "incognito",
//                       "links": [{"url", "title", "pinned", "active"}]}]}]}
//   backup (current)  the same collections with "created" (milliseconds since 1970), beside
//                     "format": "nxs.json.v2" and a "history" of sessions it saved by itself:
//                     [{"id": milliseconds, "windows": [{"tabs": [...]}]}]
//   export and backup (older)  {"sessions": [{"type": "current", "previous" or "saved",
//                     "name", "created", "modified", "generated", "windows": [{"tabs": [...]}]}]}
//
// A collection, session or history entry is a session, a folder or window a window, a link or
// tab a tab with its address, title and pinned and active flags; an incognito window's tabs
// are private. A session is named by its "name", else its "title", else the moment it was
// created (else changed, else saved) as local time, "2019/05/29 15:13:37", else as Session
// Buddy calls an untitled one by its place ("Collection 2", "Session 2"); a history entry
// "History " and its moment. "folders" and "windows", "links" and "tabs" are read alike, as
// Session Buddy reads them. A window is titled by its "name" or "title", else by its count of
// tabs. Every other member is ignored (ids, geometry, favIconUrl, titleOriginal, groupId).
//
// Members read must hold what Session Buddy writes there: a refusal names the member and its
// place ("collection 2, folder 1, link 3: \"url\" is not text"); null is taken as absent,
// but every link needs its "url". The whole text is checked before the first session is
// delivered; links no tab can open are left out and counted.
#pragma once

#include <string_view>

#include "import/import_context.h"
#include "platform/result.h"
#include "platform/text_file.h"

namespace pellora::import {

// Whether the text is Session Buddy's, by the members of its root object that start within
// its first 64 KiB: a "collections" list; or a "sessions" list whose first session has
// Session Buddy's "type" and "generated" and whose first tab holds a value that is no text (an
// id, a flag). A sessions document never holds such a tab: its reader would refuse the file,
// so no file it reads is taken here. A "sessions" list otherwise is a sessions document's,
// even beside "collections".
bool startsLikeSessionBuddyJson(std::string_view text);

Status importSessionBuddyJson(TextBuffer text, ImportContext& context);

}  // namespace pellora::import
