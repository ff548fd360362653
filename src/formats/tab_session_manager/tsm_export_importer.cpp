// SPDX-License-Identifier: MIT
#include "formats/tab_session_manager/tsm_export_importer.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <string>

#include "formats/tab_session_manager/tsm_export_walk.h"
#include "import/outline_builder.h"
#include "platform/json_member_scan.h"
#include "platform/local_time.h"
#include "record/openable_links.h"
#include "record/tab_groups.h"

namespace pellora::import {
namespace {

using tsm::Group;
using tsm::Session;
using tsm::Tab;
using tsm::Window;

bool onlySpace(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// The session's name; a session without one is named by when it was saved.
std::string sessionName(const Session& session) {
    if (session.name && !onlySpace(*session.name)) return std::string(*session.name);
    if (session.dateText && !onlySpace(*session.dateText)) return std::string(*session.dateText);
    if (session.date) {
        const double seconds = std::floor(*session.date / 1000);
        // Beyond year 9999 or before 1970 is no moment the tool saved a session.
        if (seconds >= 0 && seconds < 253402300800.0) return formatLocalDateTime(static_cast<std::time_t>(seconds));
    }
    return formatLocalDateTimeNow();
}

// The group a tab of this window names, matched by its id and the window it belongs to.
const Group* groupOf(const Tab& tab, const Window& window, std::span<const Group> groups) {
    if (!tab.groupId) return nullptr;
    for (const Group& group : groups)
        if (group.id == *tab.groupId && (!group.windowId || !window.number || *group.windowId == *window.number))
            return &group;
    return nullptr;
}

record::TabGroup recordGroup(const Group* group) {
    if (!group) return {};
    const bool known = std::find(std::begin(record::kGroupColors), std::end(record::kGroupColors), group->color) !=
                       std::end(record::kGroupColors);
    return {std::string(group->title), known ? std::string(group->color) : std::string(), group->collapsed};
}

// One window's tabs: a window alone, or the parts of a browser window at its groups.
void writeWindow(OutlineBuilder& builder, const Window& window, std::span<const Group> groups,
                 std::uint64_t browserWindow, ImportCounts& counts) {
    const bool inParts = std::any_of(window.tabs.begin(), window.tabs.end(), [](const Tab& tab) {
        return tab.groupId && !record::noTabCanOpen(tab.url);
    });
    bool opened = false;
    std::optional<double> openGroup;
    for (const Tab& tab : window.tabs) {
        if (record::noTabCanOpen(tab.url)) {
            ++counts.linksLeftOut;
            continue;
        }
        if (!opened || tab.groupId != openGroup) {
            if (!inParts) builder.startUntitledWindow();
            else if (!tab.groupId) builder.startWindowPart(browserWindow);
            else builder.startGroup(browserWindow, recordGroup(groupOf(tab, window, groups)));
            opened = true;
            openGroup = tab.groupId;
        }
        builder.addTab({.url = tab.url, .title = tab.title, .pinned = tab.pinned, .isPrivate = tab.isPrivate,
                        .active = tab.active});
    }
}

// Room for the session's windows text, from the sizes of its texts with a quarter more for
// escapes, so that a large session is not copied as it grows.
std::size_t windowsTextRoom(const Session& session) {
    std::size_t size = 2;
    for (const Window& window : session.windows) {
        size += 128;
        for (const Tab& tab : window.tabs) {
            const std::size_t texts = tab.url.size() + tab.title.size();
            size += texts + texts / 4 + 84;
        }
    }
    return size + 160 * session.groups.size();
}

}  // namespace

bool startsLikeTsmExport(std::string_view text) {
    const std::optional<std::string_view> first = json::firstElement(text);
    if (!first) return false;
    bool windowsObject = false, windowsOther = false, distinctive = false;
    // The look stops as soon as it knows: a record whose "windows" is text is no session of
    // this tool, however large the text.
    const bool scanned = json::scanMembers(*first, [&](std::string_view key, std::string_view value) {
        if (key == "windows") {
            windowsObject = value.starts_with('{');
            windowsOther = !windowsObject;
        } else if (key == "windowsNumber" || key == "tabsNumber" || key == "sessionStartTime") {
            distinctive = true;
        }
        return !windowsOther && !(windowsObject && distinctive);
    });
    return scanned && windowsObject && distinctive;
}

Status importTsmExport(TextBuffer text, ImportContext& context) {
    Result<tsm::Export> read = tsm::readExport(std::move(text));
    if (!read) return read.error();
    tsm::Export exported = std::move(read).value();
    OutlineBuilder builder(context.sink, std::string(context.inputName));
    for (const Session& session : exported.sessions) {
        builder.startSession(sessionName(session));
        builder.reserveWindowsText(windowsTextRoom(session));
        std::uint64_t browserWindow = 0;
        for (const Window& window : session.windows)
            writeWindow(builder, window, session.groups, browserWindow++, context.counts);
    }
    // The text and its lists go before the last session is delivered.
    exported = {};
    return builder.finish();
}

}  // namespace pellora::import
