// SPDX-License-Identifier: MIT
// The tsm style: a JSON export that Tab Session Manager imports (its options page, "Import
// sessions"): an array with a session per record, each holding what the tool's importer
// requires of a session ("windows", "tabsNumber", "name", "date", "tag",
// "sessionStartTime") and what its restore reads of a tab ("url", "index", "active",
// "pinned", "incognito", with ids).
//
// - Each browser window of a record (its parts joined, record/tab_groups.h) is a window, its
//   tabs numbered in order; a group part becomes a tab group of that window ("tabGroups":
//   its name, its colour, grey when it has none, and its collapsed flag). Window titles are
//   not kept: the tool has none.
// - A record without a usable name is named "Session N", as the outline styles name it.
// - Tabs whose "url" is not text, and windows left without tabs, are left out.
// - Every session is dated by the export (milliseconds, one less for each session after the
//   first, so that a list sorted newest first keeps the export's order), and has a fresh id.
#pragma once

#include "export/style_writer.h"

namespace pellora::exporting {

extern const StyleWriter kTsmExportWriter;

}  // namespace pellora::exporting
