// SPDX-License-Identifier: MIT
// The Firefox windows that a record's windows become in the firefox style.
//
// A browser window of the record (its consecutive parts, record/tab_groups.h; the Firefox
// reader marks every window so) is a Firefox window of its own: its groups are Firefox's
// tab groups, its other parts tabs outside any group. Every other window of the record goes
// into one Firefox window for the session, standing where the first of them stands, as a tab
// group named after it (a window that is itself a tab group keeps its group): Firefox
// restores a window of groups at a fraction of the time and memory that a window apiece
// costs it (bench/RESULTS.md, thirteenth round).
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "record/window_outline.h"

namespace pellora::exporting {

// A window of the record as part of a Firefox window.
struct FirefoxPart {
    const record::OutlineWindow* window = nullptr;
    std::size_t number = 0;  // the window's place in the record, from 1
    bool grouped = false;    // its tabs form a tab group
    std::string name;        // the group's name; may be empty, as Firefox allows
    std::string_view color;  // the group's colour as the record names it; may be empty
    bool collapsed = false;
    std::size_t tabs = 0;  // its tabs that open: those whose address is text
};

struct FirefoxWindowPlan {
    std::span<const FirefoxPart> parts;  // the parts with a tab that opens, in order; never none
    std::size_t tabs = 0;                // their tabs that open
};

// Whether a tab is written: its address is text.
inline bool opensInFirefox(const record::OutlineTab& tab) { return tab.url.has_value(); }

class FirefoxWindowPlanner {
public:
    // The Firefox windows of a record's windows, in order; they live until the next plan.
    std::span<const FirefoxWindowPlan> plan(std::span<const record::OutlineWindow> windows);

private:
    std::vector<FirefoxPart> parts_;
    std::vector<FirefoxPart> sessionParts_;  // the session window's, until the others are in
    std::vector<std::pair<std::size_t, std::size_t>> ranges_;  // each window's parts in parts_
    std::vector<FirefoxWindowPlan> windows_;
};

}  // namespace pellora::exporting
