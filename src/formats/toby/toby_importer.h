// SPDX-License-Identifier: MIT
// Toby's JSON export (a tab manager that keeps links as cards in lists). Toby publishes no
// format; what is read here is what the tools that import its files read:
//
//   version 3   {"version": 3, "lists": [{"title", "cards": [{"url", "title", "customTitle",
//                 "customDescription"}]}]}
//   version 4   {"version": 4, "groups": [{"name", "lists": [...as in version 3...]}]}
//
// Version 3 is one session named after the input, a window per list; version 4 a session per
// group, named by its "name" ("Group N" when it has none), a window per list of it. A list's
// "title" titles its window (untitled lists are counted, "3 tabs"); a card is a tab, its title
// the "customTitle" the user gave it, else its page's "title". A card's description, and every
// other member, is not read: Toby keeps no flags, dates or tab groups in its lists.
//
// Any other version is refused with its number. Members read must hold what Toby writes there:
// a refusal names the member and its place ("group 1, list 2, card 3: \"url\" is not text");
// null is taken as absent, but every card needs its "url". The whole text is checked before the
// first session is delivered; links no tab can open are left out and counted.
#pragma once

#include <string_view>

#include "import/import_context.h"
#include "platform/result.h"
#include "platform/text_file.h"

namespace pellora::import {

// Whether the text's root object has a "version" and a "lists" or "groups" list among its
// members that start within its first 64 KiB, and no "sessions" (a sessions document's).
bool startsLikeTobyExport(std::string_view text);

Status importTobyExport(TextBuffer text, ImportContext& context);

}  // namespace pellora::import
