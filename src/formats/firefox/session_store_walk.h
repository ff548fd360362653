// SPDX-License-Identifier: MIT
// The parts of Firefox's session store JSON (the text inside sessionstore.jsonlz4) that a
// session record can hold: each window's tabs with their current history entry, its
// selected tab, its tab groups, its closed tabs and its closed tab groups with their tabs,
// the closed windows (with the same lists), and the saved tab groups. Read in one
// pass without building the text's values; what is not read (form data, scroll positions,
// cookies and the like) is skipped without recursion, however deep it nests, and is
// checked only for valid UTF-8, closed strings and brackets that pair up.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "platform/result.h"
#include "platform/text_file.h"

namespace pellora::json {

struct FirefoxTab {
    std::size_t number = 0;  // its place among its list's tabs, from 1, those left out counted
    // The current history entry's (the tab's "index", 1-based, clamped to its "entries";
    // the last entry when it has no index, as Firefox restores it).
    std::string_view url;
    std::string_view title;
    bool pinned = false;
    std::string_view groupId;  // empty: in no group
};

// An open group ("groups" of a window: its tabs name it by "groupId"), or a closed or saved
// one, which holds its tabs (closed-tab objects whose "state" is the tab).
struct FirefoxTabGroup {
    std::string_view id;
    std::string_view name;
    std::string_view color;  // as Firefox names it ("gray"), or whatever the file holds
    bool collapsed = false;
    std::span<const FirefoxTab> tabs;  // a closed or saved group's; none for an open group
};

// A window's lists lie in the session's storage.
struct FirefoxWindow {
    std::size_t number = 0;  // its place among its list's windows, from 1
    std::span<const FirefoxTab> tabs;
    std::span<const FirefoxTab> closedTabs;
    std::span<const FirefoxTabGroup> groups;
    std::span<const FirefoxTabGroup> closedGroups;  // "closedGroups", those with a tab kept
    std::size_t selected = 0;  // the selected tab, from 1; 0: none given
    bool isPrivate = false;
};

// A tab without a history entry whose "url" is text is left out; so is a closed or saved
// group that holds no tab that is kept, and a window that holds no tab, open, closed or in a
// closed group, that is kept.
struct FirefoxSession {
    std::optional<double> lastUpdate;  // "session"."lastUpdate", milliseconds since 1970
    std::span<const FirefoxWindow> windows;
    std::span<const FirefoxWindow> closedWindows;
    std::span<const FirefoxTabGroup> savedGroups;  // "savedGroups", those with a tab kept
    // What the views and spans above point into: the windows, their lists, the text they
    // were read from, and the few texts that had to be unescaped.
    std::shared_ptr<const void> storage;
};

// Reads the session; the text is kept in its storage, the parser let go once read. Refuses
// text that is not JSON and JSON that is no session store: a root that is no object, no
// "windows" list, a window, tab, closed or saved group that is no object, "tabs",
// "entries", "closedGroups" or "savedGroups" that is no list. An open group's members are
// read as far as they can be: a group the tabs cannot name is no loss.
Result<FirefoxSession> readFirefoxSession(TextBuffer text);

}  // namespace pellora::json
