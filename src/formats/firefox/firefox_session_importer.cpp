// SPDX-License-Identifier: MIT
#include "formats/firefox/firefox_session_importer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>

#include "formats/firefox/firefox_group_colors.h"
#include "formats/firefox/mozlz4.h"
#include "formats/firefox/session_store_walk.h"
#include "import/outline_builder.h"
#include "platform/json_writer.h"
#include "platform/local_time.h"
#include "record/openable_links.h"

namespace pellora::import {
namespace {

using json::FirefoxTab;
using json::FirefoxTabGroup;
using json::FirefoxWindow;

// The input's name and, when the file holds it, the moment Firefox last wrote it. A file
// written by no Firefox (the firefox style's own) holds 0 there: no moment at all.
std::string sessionName(std::string_view inputName, std::optional<double> lastUpdate) {
    std::string name(inputName);
    if (!lastUpdate || *lastUpdate <= 0) return name;
    const double seconds = std::floor(*lastUpdate / 1000);
    // Beyond year 9999 or before 1970 is no moment Firefox wrote.
    if (!(seconds >= 0 && seconds < 253402300800.0)) return name;
    return name + " " + formatLocalMinute(static_cast<std::time_t>(seconds));
}

record::TabGroup tabGroup(const FirefoxTabGroup& group) {
    return {std::string(group.name), std::string(recordGroupColor(group.color)), group.collapsed};
}

// Writes browser windows (record/tab_groups.h): a window's tabs, a part per tab group and per
// stretch outside any (one part when it holds no group), or a list of closed or saved groups,
// a part per group. Every window of a Firefox file is so marked as a whole browser window.
class WindowWriter {
public:
    WindowWriter(OutlineBuilder& builder, ImportCounts& counts) : builder_(builder), counts_(counts) {}

    // Browser windows are numbered within each session.
    void startSession() { browserWindows_ = 0; }

    void write(const FirefoxWindow& window, std::span<const FirefoxTab> tabs, bool showSelected) {
        groups_.clear();
        for (const FirefoxTabGroup& group : window.groups) groups_.insert_or_assign(group.id, &group);
        bool opened = false;
        std::string_view openGroup;
        for (const FirefoxTab& tab : tabs) {
            if (!opens(tab)) continue;
            const auto group = groups_.find(tab.groupId);
            const std::string_view groupId = group == groups_.end() ? std::string_view() : tab.groupId;
            if (!opened || groupId != openGroup) {
                if (groupId.empty()) builder_.startWindowPart(browserWindows_);
                else builder_.startGroup(browserWindows_, tabGroup(*group->second));
                opened = true;
                openGroup = groupId;
            }
            builder_.addTab({.url = tab.url,
                             .title = tab.title,
                             .pinned = tab.pinned,
                             .isPrivate = window.isPrivate,
                             .active = showSelected && tab.number == window.selected});
        }
        if (opened) ++browserWindows_;
    }

    void writeGroups(std::span<const FirefoxTabGroup> groups) {
        bool opened = false;
        for (const FirefoxTabGroup& group : groups) {
            bool started = false;
            for (const FirefoxTab& tab : group.tabs) {
                if (!opens(tab)) continue;
                if (!started) builder_.startGroup(browserWindows_, tabGroup(group));
                started = true;
                builder_.addTab({.url = tab.url, .title = tab.title, .pinned = tab.pinned});
            }
            opened = opened || started;
        }
        if (opened) ++browserWindows_;
    }

private:
    // Whether a tab can open its page; one that cannot is counted.
    bool opens(const FirefoxTab& tab) {
        if (!record::noTabCanOpen(tab.url)) return true;
        ++counts_.linksLeftOut;
        return false;
    }

    OutlineBuilder& builder_;
    ImportCounts& counts_;
    std::uint64_t browserWindows_ = 0;
    std::unordered_map<std::string_view, const FirefoxTabGroup*> groups_;
};

// The most a tab's and a part's records add to the windows text beside their quoted texts
// (the flags as "false", the part's uuid, browser window and a tab count for its title).
constexpr std::size_t kTabRecordBytes = 80;
constexpr std::size_t kWindowRecordBytes = 176;

// Room for the windows text that tabs and parts make: their texts with a quarter more for
// escapes (an address escapes each of its slashes), quoted, and a group's name and colour
// twice (its title and its member). Taken from the sizes alone, so that the text is reserved
// once for all but the most escaped of sessions (one that outgrows it grows as any string
// does), without a pass over its bytes.
std::size_t tabRoom(const FirefoxTab& tab) {
    const std::size_t texts = tab.url.size() + tab.title.size();
    return texts + texts / 4 + 4 + kTabRecordBytes;
}
std::size_t groupTexts(const FirefoxTabGroup& group) { return json::quotedSize(group.name) + json::quotedSize(group.color); }

// A part for every change of group id, its group's texts taken as the longest of its window's.
template <typename TabsOf>
std::size_t windowsTextRoom(std::span<const FirefoxWindow> windows, TabsOf tabsOf) {
    std::size_t size = 2;
    for (const FirefoxWindow& window : windows) {
        std::size_t texts = 0;
        for (const FirefoxTabGroup& group : window.groups) texts = std::max(texts, groupTexts(group));
        const std::span<const FirefoxTab> tabs = tabsOf(window);
        for (std::size_t i = 0; i < tabs.size(); ++i) {
            if (i == 0 || tabs[i].groupId != tabs[i - 1].groupId) size += kWindowRecordBytes + 2 * texts;
            size += tabRoom(tabs[i]);
        }
    }
    return size;
}

std::size_t groupsTextRoom(std::span<const FirefoxTabGroup> groups) {
    std::size_t size = 0;
    for (const FirefoxTabGroup& group : groups) {
        size += kWindowRecordBytes + 2 * groupTexts(group);
        for (const FirefoxTab& tab : group.tabs) size += tabRoom(tab);
    }
    return size;
}

std::span<const FirefoxTab> openTabs(const FirefoxWindow& window) { return window.tabs; }
std::span<const FirefoxTab> closedTabs(const FirefoxWindow& window) { return window.closedTabs; }

// What Firefox keeps of what was closed, in four sessions after the open one: the closed
// windows; the closed tabs of the open windows, then of the closed ones; the closed groups of
// the open windows, then of the closed ones, a browser window of them for each; the saved
// groups, as one browser window.
void writeClosed(const json::FirefoxSession& session, const std::string& name, OutlineBuilder& builder,
                 WindowWriter& writer) {
    builder.startSession(name + " (closed windows)");
    writer.startSession();
    builder.reserveWindowsText(windowsTextRoom(session.closedWindows, openTabs));
    for (const FirefoxWindow& window : session.closedWindows) writer.write(window, window.tabs, true);

    builder.startSession(name + " (closed tabs)");
    writer.startSession();
    builder.reserveWindowsText(windowsTextRoom(session.windows, closedTabs) +
                               windowsTextRoom(session.closedWindows, closedTabs));
    for (const auto windows : {session.windows, session.closedWindows})
        for (const FirefoxWindow& window : windows) writer.write(window, window.closedTabs, false);

    builder.startSession(name + " (closed groups)");
    writer.startSession();
    std::size_t room = 2;
    for (const auto windows : {session.windows, session.closedWindows})
        for (const FirefoxWindow& window : windows) room += groupsTextRoom(window.closedGroups);
    builder.reserveWindowsText(room);
    for (const auto windows : {session.windows, session.closedWindows})
        for (const FirefoxWindow& window : windows) writer.writeGroups(window.closedGroups);

    builder.startSession(name + " (saved groups)");
    writer.startSession();
    builder.reserveWindowsText(2 + groupsTextRoom(session.savedGroups));
    writer.writeGroups(session.savedGroups);
}

Status writeSessions(json::FirefoxSession session, const std::string& name, ImportContext& context) {
    OutlineBuilder builder(context.sink, name);
    WindowWriter writer(builder, context.counts);
    builder.startSession(name);
    writer.startSession();
    builder.reserveWindowsText(windowsTextRoom(session.windows, openTabs));
    for (const FirefoxWindow& window : session.windows) writer.write(window, window.tabs, true);
    if (context.options.isOn(kFirefoxFormat, kReadClosedOption)) writeClosed(session, name, builder, writer);
    // Every tab is written: the session's text and lists go before the last record is
    // delivered, and rendered by the sink.
    session = {};
    return builder.finish();
}

}  // namespace

bool startsLikeFirefoxSession(std::string_view firstBytes) { return startsLikeMozLz4(firstBytes); }

Status importFirefoxSession(const std::filesystem::path& path, ImportContext& context) {
    Result<TextBuffer> json = readMozLz4File(path);
    if (!json) return json.error();
    return importFirefoxSessionJson(std::move(json).value(), context);
}

Status importFirefoxSessionJson(TextBuffer json, ImportContext& context) {
    if (constexpr std::string_view mark = "\xEF\xBB\xBF"; json.text().starts_with(mark)) {
        const std::size_t size = json.text().size() - mark.size();
        std::memmove(json.data(), json.data() + mark.size(), size);
        json.truncate(size);
    }
    Result<json::FirefoxSession> read = json::readFirefoxSession(std::move(json));
    if (!read) return read.error();
    const std::string name = sessionName(context.inputName, read.value().lastUpdate);
    return writeSessions(std::move(read).value(), name, context);
}

}  // namespace pellora::import
