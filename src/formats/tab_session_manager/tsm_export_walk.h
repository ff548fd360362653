// SPDX-License-Identifier: MIT
// The parts of a Tab Session Manager export (a JSON array of its session objects) that a
// session record can hold: each session's name and date, its windows (an object of window id
// -> an object of tab id -> the browser's tab), each tab's address, title, flags, place and
// group, and the session's tab groups. Read in one pass without building the text's values;
// the rest of each tab (favicons, sizes, ids, times) is skipped.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "platform/result.h"
#include "platform/text_file.h"

namespace pellora::import::tsm {

struct Tab {
    std::string_view url;
    std::string_view title;
    bool pinned = false;
    bool active = false;
    bool isPrivate = false;            // "incognito", or Firefox's private container
    std::optional<double> groupId;     // none: in no group (-1, as browsers say it, or absent)
    std::optional<double> index;       // its place in its window, as the browser gave it
};

struct Group {
    double id = 0;
    std::optional<double> windowId;  // none: the group names no window
    std::string_view title;
    std::string_view color;
    bool collapsed = false;
};

// A window's tabs in their order ("index"; tabs without one after, in the file's order).
struct Window {
    std::string_view id;  // its key
    std::optional<double> number;  // the key as a number, for the groups' "windowId"
    std::span<const Tab> tabs;
};

struct Session {
    std::optional<std::string_view> name;  // "name"; none when absent
    std::optional<double> date;            // "date" in milliseconds since 1970
    std::optional<std::string_view> dateText;  // a "date" that is text (early versions)
    std::span<const Window> windows;       // in the file's order
    std::span<const Group> groups;
};

struct Export {
    std::span<const Session> sessions;
    std::shared_ptr<const void> storage;  // what the spans and views point into
};

// Refuses text that is not JSON, and JSON that is no such export, with the place and the
// member: a root that is no list, a session, window or tab that is no object, a session
// without "windows", a "name" or a tab's "url" that is not text, "tabGroups" that is no
// list of objects.
Result<Export> readExport(TextBuffer text);

}  // namespace pellora::import::tsm
