// SPDX-License-Identifier: MIT
// Builds session records from an outline read in order: sessions, in them windows, in
// them tabs. The importers of link lists, bookmark files, Markdown and CSV tables tell
// it what they read and it writes each record's windows text as it goes, so that a
// large outline is never held whole as values.
//
// Every session started is delivered: an importer whose input can still fail after its
// first session checks its whole input first. Nothing is delivered from an input without
// a single tab: finish() refuses it with "no links found".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/session_sink.h"
#include "platform/result.h"
#include "record/tab_groups.h"
#include "record/window_outline.h"

namespace pellora::import {

// One tab as an outline holds it (record/window_outline.h): its address, its title (empty:
// none) and its flags (none: false).
using record::OutlineTab;

class OutlineBuilder {
public:
    // Tabs and windows that come before any session go to one named `defaultSessionName`.
    OutlineBuilder(SessionSink& sink, std::string defaultSessionName);

    // Ends the open session and opens one named `name`.
    void startSession(std::string name);
    // Ends the open window and opens one titled `title`, which it keeps when the sink's
    // filter leaves tabs out of it.
    void startWindow(std::string title);
    // Ends the open window and opens one titled by how many tabs it keeps ("3 tabs").
    void startUntitledWindow();
    // Ends the open window and opens a part of browser window `browserWindow` (a number of
    // the session's own, record/tab_groups.h): a stretch of its tabs outside any group,
    // titled by how many tabs it keeps, or the tab group `group`, titled by its name.
    void startWindowPart(std::uint64_t browserWindow);
    void startGroup(std::uint64_t browserWindow, const record::TabGroup& group);
    // For a reader that learns of a window's groups only after its heading and first tabs:
    // the open window becomes the first part of browser window `browserWindow`, a stretch
    // titled by how many tabs it keeps; without a tab added to it, it is let go.
    void continueAsWindowPart(std::uint64_t browserWindow);
    // Makes room at once for `bytes` of windows text in the open session, or the next one
    // started: for an importer that knows a bound, so that a large text is not copied as it grows.
    void reserveWindowsText(std::size_t bytes);
    // Adds a tab, which has an address, to the open window; without one, an untitled window
    // is opened.
    void addTab(const OutlineTab& tab);

    // Delivers the open session. Fails when no tab was added at all.
    Status finish();

private:
    struct PendingSession {
        std::string name;
        std::string windowsText;
    };
    struct HeldTab {
        std::string url;
        std::string title;
        bool isPrivate, isPinned, isActive;
    };

    void endWindow();
    void endSession();
    void openWindow(std::string title, bool titled);
    void writeWindowPart();
    void planSession();
    void writeTab(const OutlineTab& tab);
    void passHeldTabs();
    void deliver(std::string name, std::string windowsText, BuildPlan plan, std::size_t tabsLeftOut);

    SessionSink& sink_;
    std::string defaultName_;
    std::size_t tabsAdded_ = 0;

    // The open session, and sessions without tabs held back until the input shows a tab.
    bool sessionOpen_ = false;
    std::string name_;
    std::string windowsText_;
    bool planned_ = false;
    BuildPlan plan_;
    std::size_t tabsLeftOut_ = 0;
    std::vector<PendingSession> pending_;
    std::size_t reserve_ = 0;  // for the next session started

    // The open window. Tabs wait in `held_` only while the plan's tab filter has to see them.
    bool windowOpen_ = false;
    std::size_t windowStart_ = 0;
    std::string windowTitle_;
    bool titled_ = false;
    std::optional<std::uint64_t> browserWindow_;  // the open window is a part of this one
    std::optional<record::TabGroup> group_;        // the open window is this tab group
    std::size_t windowTabsSeen_ = 0;
    std::size_t windowTabsKept_ = 0;
    std::vector<HeldTab> held_;
    std::vector<std::string_view> heldUrls_;
    std::vector<std::uint8_t> keep_;
};

}  // namespace pellora::import
