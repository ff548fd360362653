// SPDX-License-Identifier: MIT
// The firefox style's JSON of an open window and of a saved group, as Firefox reads them:
// every tab one history entry with its address, its title and the system principal that
// Firefox asks of every entry it restores; every tab of a group named by its "groupId" and
// every such id listed in its window's "groups", which Firefox needs to restore the tab at
// all; pinned tabs never in a group; the lists of closed tabs and groups present, if empty,
// as Firefox reads them when it defers a restore.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "formats/firefox/firefox_window_plan.h"

namespace pellora::exporting {

// The ids of the groups of one file: "g1", "g2" and so on.
class FirefoxGroupIds {
public:
    std::string next() { return "g" + std::to_string(++given_); }

private:
    std::size_t given_ = 0;
};

// An open window of these parts: their pinned tabs first (Firefox moves them there), outside
// any group, then each part's other tabs, a grouped part's as a tab group whose colour is the
// part's or, when it has none Firefox knows, the cycle's at its place among the window's
// groups. The first active tab written is selected, else the first tab.
void appendOpenWindow(std::string& out, std::span<const FirefoxPart> parts, FirefoxGroupIds& ids);

// A saved group named `name` (an entry of the top-level "savedGroups", which Firefox lists
// and opens when asked) of every tab of the part, pinned ones unpinned; its colour the
// part's, else the cycle's at `position`.
void appendSavedGroup(std::string& out, const FirefoxPart& part, std::string_view name, std::size_t position,
                      FirefoxGroupIds& ids);

}  // namespace pellora::exporting
