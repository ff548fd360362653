// SPDX-License-Identifier: MIT
// Tab groups in a record. A browser window that holds tab groups is kept as consecutive
// windows of the record, its parts: each stretch of tabs outside any group, and each group,
// is a window of its own, titled as any window is (a group by its name), so that a style that
// knows no groups (Pellora's records, text, links) shows each group as a window. Every part
// carries "browserWindow", the number of the browser window it belongs to (counted in the
// record from 0), and a group also "tabGroup": {"name", "color", "collapsed"}. A style that
// knows groups (the Firefox session, bookmarks, Markdown, CSV) joins the parts again.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "record/window_outline.h"

namespace pellora::record {

// A tab group as a reader found it.
struct TabGroup {
    std::string name;   // empty: the group has no name
    std::string color;  // one of kGroupColors, or empty when the source names none
    bool collapsed = false;
};

// The colours that browsers give tab groups, by the names Firefox and Chromium both use.
inline constexpr std::string_view kGroupColors[] = {"grey", "blue",   "red",  "yellow", "green",
                                                    "pink", "purple", "cyan", "orange"};

// The title of a group's window: its name, else its colour ("blue group"), else "tab group".
std::string groupWindowTitle(std::string_view name, std::string_view color);

// The windows in browser windows: consecutive parts of the same browser window together, every
// other window alone; in order.
std::vector<std::span<const OutlineWindow>> browserWindows(std::span<const OutlineWindow> windows);

// Whether a windows text may hold parts of browser windows, told by their "browserWindow"
// member (a text without it is as Pellora writes it).
bool mayHoldTabGroups(std::string_view windowsText);

// The windows text without the windows' "browserWindow" and "tabGroup" members (each with a
// comma beside it), byte for byte as it is otherwise; none when the text is not a JSON array
// (as far as a walk over the windows' members reads it).
std::optional<std::string> withoutTabGroups(std::string_view windowsText);

}  // namespace pellora::record
