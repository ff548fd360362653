// SPDX-License-Identifier: MIT
// The firefox style: a Firefox session file (sessionstore.jsonlz4), which Firefox restores
// when it stands in a closed profile. Firefox has no sessions and no window titles: the
// record's windows become Firefox windows and tab groups (firefox_window_plan.h), every tab
// one history entry with its address and title (firefox_session_text.h).
//
// - What the file opens is held to a budget, as Firefox opens every window of a file at once
//   and takes about 40 MiB and a second for each, and some milliseconds for each tab: the
//   Firefox windows open in order while they stay within kFirefoxOpenWindows windows and
//   kFirefoxOpenTabs tabs together (the first window's first part opens whatever its size);
//   from the first part that does not fit, every part of every later window is a saved tab
//   group instead, named "session: window" (or "session: group"), which Firefox lists with
//   its groups and opens when asked, and which costs it almost nothing to restore.
// - Pinned tabs are written first in their window and outside any group, as Firefox moves
//   them there on restore; the window selects its active tab (the first active one), else
//   its first tab.
// - A window with no tab to open is left out: Firefox cannot restore an empty window.
// - Private tabs are written as ordinary tabs: Firefox restores no private windows and has
//   no private tabs in an ordinary one.
// - Tabs whose "url" is not text are left out, as in the other outline styles.
// - The session's times are 0 and group ids are numbered ("g1", "g2"), so that the same
//   records always give the same file.
//
// The whole JSON text is compressed at the end (mozlz4.h); an export of more
// JSON than one LZ4 block holds (about 2 GB) fails instead of writing a broken file.
#pragma once

#include <cstddef>

#include "export/style_writer.h"

namespace pellora::exporting {

// The budget of what a file opens: the Firefox windows, and their tabs together.
inline constexpr std::size_t kFirefoxOpenWindows = 20;
inline constexpr std::size_t kFirefoxOpenTabs = 5000;

extern const StyleWriter kFirefoxSessionWriter;

}  // namespace pellora::exporting
