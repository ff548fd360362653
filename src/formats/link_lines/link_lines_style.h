// SPDX-License-Identifier: MIT
// The links style: one "address | title" line per tab (the address alone when the tab has no
// title), one group of lines per window, groups apart by one blank line. The lines read back
// (link_lines_importer.h) to the same addresses, titles and groups, each line split at
// its first " | ": a "|" of the address that would be taken for that split (" | " inside it,
// or a " |" ending it before a title) is written %7C, which a URL means alike.
//
// Link lines cannot carry session names, window titles, the tabs' flags, or line breaks:
// line breaks in a title become spaces; in an address they are percent-encoded.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "export/style_writer.h"
#include "record/window_outline.h"

namespace pellora::exporting {

// Appends the groups of a record's windows (read with readOutline), after `groupsBefore`
// groups already written, and gives the count of groups written in all. Tabs whose "url" is
// not text are left out, and so are tabs without a title whose address is empty or only
// spaces and tabs: their line would read as the blank line between groups. A window without
// tabs gives no group.
std::size_t appendLinkGroups(std::string& out, std::span<const record::OutlineWindow> windows,
                             std::size_t groupsBefore);

extern const StyleWriter kLinkLinesWriter;

}  // namespace pellora::exporting
