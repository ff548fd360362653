// SPDX-License-Identifier: MIT
// The links style: one "address | title" line per tab (the address alone when the tab has no
// title), one group of lines per window, groups apart by one blank line.
#pragma once

#include <cstddef>
#include <string>

#include "export/style_writer.h"
#include "platform/json_window_outline.h"

namespace pellora::exporting {

// Appends the groups of a record's windows (read with readOutline), after `groupsBefore`
// groups already written, and gives the count of groups written in all. Tabs whose "url" is
// not text are left out, and so are tabs with neither address nor title, whose empty line
// would read as a blank line between groups; a window without tabs gives no group. Line breaks in a title become spaces; in an
// address they are percent-encoded, as a browser would send them.
std::size_t appendLinkGroups(std::string& out, std::span<const json::OutlineWindow> windows,
                             std::size_t groupsBefore);

extern const StyleWriter kLinkLinesWriter;

}  // namespace pellora::exporting
