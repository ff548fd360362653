// SPDX-License-Identifier: MIT
// The firefox style: a Firefox session file (sessionstore.jsonlz4), which Firefox restores
// when it stands in a closed profile. Every window of every session becomes a Firefox
// window and every tab one history entry with its address and title; Firefox has no
// sessions, so session names and window titles are not kept.
//
// - Pinned tabs are written first in their window, as Firefox moves them there on restore;
//   the window selects its active tab (the first active one), else its first tab.
// - A window with no tab to open is left out: Firefox cannot restore an empty window.
// - Private tabs are written as ordinary tabs: Firefox restores no private windows and has
//   no private tabs in an ordinary one.
// - Tabs whose "url" is not text are left out, as in the other outline styles.
// - The session's times are 0, so that the same records always give the same file.
//
// The whole JSON text is compressed at the end (mozlz4.h); an export of more
// JSON than one LZ4 block holds (about 2 GB) fails instead of writing a broken file.
#pragma once

#include "export/style_writer.h"

namespace pellora::exporting {

extern const StyleWriter kFirefoxSessionWriter;

}  // namespace pellora::exporting
