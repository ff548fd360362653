// SPDX-License-Identifier: MIT
#include "import/outline_builder.h"

#include <utility>

#include "import/session_normaliser.h"
#include "platform/json_writer.h"
#include "platform/uuid.h"

namespace pellora::import {
namespace {

// Tabs wait for the tab filter in batches of this many, so that a window of any size
// holds at most this many copies.
constexpr std::size_t kHeldTabs = 1024;

// The key is written as it stands, so it brings its own comma, quotes and colon, as in
// ,"isPinned": with no escaping.
void appendFlag(std::string& out, std::string_view key, bool flag) {
    out += key;
    out += flag ? "true" : "false";
}

}  // namespace

OutlineBuilder::OutlineBuilder(SessionSink& sink, std::string defaultSessionName)
    : sink_(sink), defaultName_(std::move(defaultSessionName)) {}

void OutlineBuilder::startSession(std::string name) {
    // This has to come first, since it closes and moves out the old name and text that the lines
    // below overwrite.
    endSession();
    sessionOpen_ = true;
    name_ = std::move(name);
    windowsText_.clear();
    // The reservation serves one session: exchange sets it back to 0, so a later session does not
    // reserve the same room again.
    json::reserveOutput(windowsText_, std::exchange(reserve_, 0));
    windowsText_ += '[';
    tabsLeftOut_ = 0;
    planned_ = false;
    // Until the input has shown a tab the sink is not asked for a plan; addTab asks when the first
    // one comes.
    if (tabsAdded_ > 0) planSession();
}

void OutlineBuilder::reserveWindowsText(std::size_t bytes) {
    if (sessionOpen_) json::reserveOutput(windowsText_, bytes);
    else reserve_ = bytes;
}

void OutlineBuilder::startWindow(std::string title) { openWindow(std::move(title), true); }

void OutlineBuilder::startUntitledWindow() { openWindow({}, false); }

void OutlineBuilder::startWindowPart(std::uint64_t browserWindow) {
    openWindow({}, false);
    // Set after openWindow, which clears the browser window and the group of the window before.
    browserWindow_ = browserWindow;
}

void OutlineBuilder::startGroup(std::uint64_t browserWindow, const record::TabGroup& group) {
    openWindow(record::groupWindowTitle(group.name, group.color), true);
    browserWindow_ = browserWindow;
    group_ = group;
}

void OutlineBuilder::continueAsWindowPart(std::uint64_t browserWindow) {
    if (!windowOpen_) return;
    if (windowTabsSeen_ == 0) {
        windowOpen_ = false;
        // windowStart_ lies before the window's comma, so cutting back to it leaves the text as if
        // the window had never been opened.
        windowsText_.resize(windowStart_);
        return;
    }
    titled_ = false;
    browserWindow_ = browserWindow;
    group_.reset();
}

void OutlineBuilder::addTab(const OutlineTab& tab) {
    if (!windowOpen_) startUntitledWindow();
    // tabsAdded_ counts over the whole input, not the session, so this block runs once. The window
    // is opened above it, so name_ is already that of the session being planned.
    if (tabsAdded_++ == 0) {
        // The input has tabs after all: the sessions held back go first, in order.
        for (PendingSession& session : pending_) {
            const BuildPlan plan = sink_.planFor(session.name);
            deliver(std::move(session.name), std::move(session.windowsText), plan, 0);
        }
        pending_.clear();
        planSession();
    }
    // Counted before the plan is looked at: a window whose tabs are all skipped then has tabs seen
    // but none kept, and endWindow removes it.
    ++windowTabsSeen_;
    if (!plan_.kept) return;  // left out when delivered: its tabs need not be written
    if (!plan_.tabFilter) return writeTab(tab);
    // The texts are copied because the batch is filtered in a later call or at the window's end,
    // after this tab's caller has moved on.
    held_.push_back({std::string(tab.url.value_or("")), std::string(tab.title), tab.isPrivate.value_or(false),
                     tab.pinned.value_or(false), tab.active.value_or(false)});
    if (held_.size() == kHeldTabs) passHeldTabs();
}

Status OutlineBuilder::finish() {
    // Comes before the test below, because a session without tabs is put in pending_ as it ends,
    // and is then dropped with the rest when the input had no tab.
    endSession();
    if (tabsAdded_ == 0) {
        pending_.clear();
        return Error{"no links found"};
    }
    return {};
}

void OutlineBuilder::planSession() {
    plan_ = sink_.planFor(name_);
    planned_ = true;
}

void OutlineBuilder::openWindow(std::string title, bool titled) {
    if (!sessionOpen_) startSession(defaultName_);
    // The previous window must be closed before windowStart_ is taken, or its ending would fall
    // inside the new window's stretch of text.
    endWindow();
    windowOpen_ = true;
    windowStart_ = windowsText_.size();
    // A size of 1 is the opening '[' alone, so the first window gets no comma. The test is on the
    // text, not a count, and stays right after a window has been cut out.
    if (windowsText_.size() > 1) windowsText_ += ',';
    windowsText_ += "{\"uuid\":";
    json::appendQuoted(windowsText_, makeRandomUuid());
    windowsText_ += ",\"tabs\":[";
    windowTitle_ = std::move(title);
    titled_ = titled;
    browserWindow_.reset();
    group_.reset();
    windowTabsSeen_ = 0;
    windowTabsKept_ = 0;
}

void OutlineBuilder::writeTab(const OutlineTab& tab) {
    // The comma follows the tabs kept, not those seen: if the first of three tabs is filtered out,
    // the second is written without one.
    if (windowTabsKept_++ > 0) windowsText_ += ',';
    windowsText_ += "{\"title\":";
    json::appendQuoted(windowsText_, tab.title);
    windowsText_ += ",\"url\":";
    json::appendQuoted(windowsText_, tab.url.value_or(""));
    appendFlag(windowsText_, ",\"isPrivate\":", tab.isPrivate.value_or(false));
    appendFlag(windowsText_, ",\"isPinned\":", tab.pinned.value_or(false));
    appendFlag(windowsText_, ",\"isActive\":", tab.active.value_or(false));
    windowsText_ += '}';
}

void OutlineBuilder::passHeldTabs() {
    if (held_.empty()) return;
    heldUrls_.clear();
    // These views point into held_, which must not change until the filter has returned.
    for (const HeldTab& tab : held_) heldUrls_.emplace_back(tab.url);
    tabsLeftOut_ += plan_.tabFilter->keepTabs(heldUrls_, keep_);
    for (std::size_t i = 0; i < held_.size(); ++i) {
        const HeldTab& tab = held_[i];
        if (keep_[i] != 0)
            writeTab({.url = tab.url, .title = tab.title, .pinned = tab.isPinned, .isPrivate = tab.isPrivate, .active = tab.isActive});
    }
    held_.clear();
}

void OutlineBuilder::endWindow() {
    if (!windowOpen_) return;
    windowOpen_ = false;
    // The last batch, often a partial one, has to go in while the tabs array is still open and
    // before windowTabsKept_ is read below.
    passHeldTabs();
    // A window whose every tab was left out goes with them.
    if (windowTabsKept_ == 0 && windowTabsSeen_ > 0) {
        windowsText_.resize(windowStart_);
        return;
    }
    windowsText_ += "],\"title\":";
    // The title comes after the tabs because an untitled window is named by its final count: five
    // tabs read and two filtered out make a title for 3. A window to which no tab was ever added
    // also gets here and is written with an empty array.
    json::appendQuoted(windowsText_, titled_ ? windowTitle_ : windowTitle(windowTabsKept_));
    writeWindowPart();
    windowsText_ += '}';
}

void OutlineBuilder::writeWindowPart() {
    if (!browserWindow_) return;
    windowsText_ += ",\"browserWindow\":";
    windowsText_ += std::to_string(*browserWindow_);
    // A group is written only inside a browser window part; startGroup sets both, while
    // startWindowPart leaves the group empty.
    if (!group_) return;
    windowsText_ += ",\"tabGroup\":{\"name\":";
    json::appendQuoted(windowsText_, group_->name);
    windowsText_ += ",\"color\":";
    json::appendQuoted(windowsText_, group_->color);
    appendFlag(windowsText_, ",\"collapsed\":", group_->collapsed);
    windowsText_ += '}';
}

void OutlineBuilder::endSession() {
    if (!sessionOpen_) return;
    sessionOpen_ = false;
    endWindow();
    windowsText_ += ']';
    // Held back without a plan, since the input may yet prove to have no tabs. Once one tab has
    // been added, later sessions without tabs are delivered directly.
    if (tabsAdded_ == 0) {
        pending_.push_back({std::move(name_), std::move(windowsText_)});
        return;
    }
    if (!planned_) planSession();
    deliver(std::move(name_), std::move(windowsText_), plan_, tabsLeftOut_);
}

void OutlineBuilder::deliver(std::string name, std::string windowsText, BuildPlan plan, std::size_t tabsLeftOut) {
    BuiltRecord built;
    built.record = makeSessionRecordFromWindowsText(std::move(name), std::move(windowsText));
    built.plan = plan;
    built.tabsLeftOut = tabsLeftOut;
    // A session whose plan is not to keep it is handed over as well, with its plan, so the sink
    // gets one record for each session delivered.
    sink_.addSessionRecord(std::move(built));
}

}  // namespace pellora::import
