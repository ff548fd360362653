// SPDX-License-Identifier: MIT
#include "formats/firefox/firefox_window_plan.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "record/record_windows.h"
#include "record/tab_groups.h"

namespace pellora::exporting {
namespace {

std::size_t openingTabs(const record::OutlineWindow& window) {
    return static_cast<std::size_t>(std::count_if(window.tabs.begin(), window.tabs.end(), opensInFirefox));
}

// A part of a browser window: a group as it is, any other part ungrouped tabs.
FirefoxPart browserWindowPart(const record::OutlineWindow& window, std::size_t number) {
    FirefoxPart part;
    part.window = &window;
    part.number = number;
    part.tabs = openingTabs(window);
    if (window.group) {
        part.grouped = true;
        part.name = std::string(window.group->name);
        part.color = window.group->color;
        part.collapsed = window.group->collapsed;
    }
    return part;
}

// A window of the session's own Firefox window: its group, or a group named after it.
FirefoxPart sessionWindowPart(const record::OutlineWindow& window, std::size_t number) {
    FirefoxPart part = browserWindowPart(window, number);
    if (!part.grouped) part.name = record::windowHeading(window, number);
    part.grouped = true;
    return part;
}

}  // namespace

std::span<const FirefoxWindowPlan> FirefoxWindowPlanner::plan(std::span<const record::OutlineWindow> windows) {
    parts_.clear();
    sessionParts_.clear();
    ranges_.clear();
    std::optional<std::size_t> sessionWindow;  // where the session's own window stands in ranges_
    const auto numberOf = [&](const record::OutlineWindow& window) {
        return static_cast<std::size_t>(&window - windows.data()) + 1;
    };
    for (const std::span<const record::OutlineWindow> joined : record::browserWindows(windows)) {
        if (!joined.front().browserWindow) {
            if (!sessionWindow) {
                sessionWindow = ranges_.size();
                ranges_.emplace_back();
            }
            FirefoxPart part = sessionWindowPart(joined.front(), numberOf(joined.front()));
            if (part.tabs > 0) sessionParts_.push_back(std::move(part));
            continue;
        }
        const std::size_t first = parts_.size();
        for (const record::OutlineWindow& window : joined) {
            FirefoxPart part = browserWindowPart(window, numberOf(window));
            if (part.tabs > 0) parts_.push_back(std::move(part));
        }
        ranges_.push_back({first, parts_.size()});
    }
    if (sessionWindow) ranges_[*sessionWindow] = {parts_.size(), parts_.size() + sessionParts_.size()};
    std::move(sessionParts_.begin(), sessionParts_.end(), std::back_inserter(parts_));
    // The spans are taken once parts_ has stopped growing.
    windows_.clear();
    for (const auto& [first, end] : ranges_) {
        if (first == end) continue;
        FirefoxWindowPlan& window = windows_.emplace_back();
        window.parts = std::span(parts_).subspan(first, end - first);
        for (const FirefoxPart& part : window.parts) window.tabs += part.tabs;
    }
    return windows_;
}

}  // namespace pellora::exporting
