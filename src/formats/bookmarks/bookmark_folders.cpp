// SPDX-License-Identifier: MIT
#include "formats/bookmarks/bookmark_folders.h"

#include "formats/bookmarks/bookmark_names.h"
#include "formats/bookmarks/bookmarks_style.h"
#include "record/openable_links.h"

namespace pellora::import {
namespace {

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n\f");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n\f") - first + 1);
}

}  // namespace

void BookmarkFolders::WaitingWindow::add(std::string_view url, std::string_view linkTitle) {
    text.append(url).append(linkTitle);
    sizes.emplace_back(url.size(), linkTitle.size());
}

BookmarkFolders::BookmarkFolders(ImportContext& context)
    : context_(context), builder_(context.sink, std::string(context.inputName)), inputName_(context.inputName) {}

void BookmarkFolders::setFileHeading(std::string_view heading) { fileHeading_ = trimmed(heading); }

BookmarkFolders::Role BookmarkFolders::roleOfNext(std::string_view name) const {
    if (!open_.empty()) {
        switch (open_.back().role) {
        case Role::PelloraTop: return Role::PelloraSession;
        case Role::PelloraSession: return Role::PelloraWindow;
        case Role::PelloraWindow: return Role::PelloraGroup;
        case Role::PelloraGroup:
        case Role::PelloraNested: return Role::PelloraNested;
        default: break;
        }
    }
    if (!ourTopFound_ && name == exporting::kBookmarksTopFolder) return Role::PelloraTop;
    return open_.empty() ? Role::Top : Role::Inner;
}

void BookmarkFolders::startFolder(std::string name, bool toolbar) {
    const Role role = roleOfNext(name);
    if (role == Role::Top && toolbar) toolbarSeen_ = true;
    const bool ours = role == Role::PelloraSession || role == Role::PelloraWindow || role == Role::PelloraGroup;
    if (ours) name = std::string(withoutSiblingCount(name));
    open_.push_back({std::move(name), role, kNone});
    if (role == Role::PelloraTop) ourTopFound_ = true;
    startOurFolder(role);
}

// A folder of our own export opens its session, window or group at once, so that empty
// ones are kept in their places.
void BookmarkFolders::startOurFolder(Role role) {
    const std::string& name = open_.back().name;
    if (role == Role::PelloraSession) {
        // The folders around ours had their own windows: those end here.
        for (WaitingWindow& window : waiting_) deliverWaiting(window);
        waiting_.clear();
        for (Folder& folder : open_) folder.waiting = kNone;
        windowFolder_ = kNone;
        sessionFolder_ = kNone;
        builder_.startSession(name);
        windowsInSession_ = 0;
    } else if (role == Role::PelloraWindow) {
        builder_.startWindow(name);
        browserWindow_ = windowsInSession_++;
        inParts_ = false;
        stretchNext_ = false;
    } else if (role == Role::PelloraGroup) {
        if (!inParts_) builder_.continueAsWindowPart(browserWindow_);
        builder_.startGroup(browserWindow_, {name, {}, false});
        inParts_ = true;
        stretchNext_ = false;
    }
}

void BookmarkFolders::endFolder() {
    if (open_.empty()) return;
    const std::size_t folder = open_.size() - 1;
    switch (open_.back().role) {
    case Role::PelloraGroup: stretchNext_ = true; break;
    case Role::PelloraSession:
        // The links directly in a session folder: a window after its window folders.
        for (WaitingWindow& window : waiting_) deliverWaiting(window);
        waiting_.clear();
        break;
    case Role::Top:
    case Role::Inner: endGenericFolder(folder); break;
    default: break;
    }
    open_.pop_back();
}

void BookmarkFolders::endGenericFolder(std::size_t folder) {
    if (windowFolder_ == folder) {
        windowFolder_ = kNone;
        for (WaitingWindow& window : waiting_) deliverWaiting(window);
        waiting_.clear();
    }
    if (sessionFolder_ == folder) sessionFolder_ = kNone;
}

void BookmarkFolders::addLink(std::string_view url, std::string_view title) {
    if (record::noTabCanOpen(url)) {
        ++leftOut_;
        return;
    }
    if (open_.empty() || open_.back().role == Role::PelloraTop) return outside_.add(url, title);
    const std::size_t folder = open_.size() - 1;
    const Role role = open_.back().role;
    if (role != Role::Top && role != Role::Inner) return addOurLink(url, title);
    if (windowFolder_ == kNone) openWindowOf(folder);
    if (windowFolder_ == folder) return builder_.addTab({url, title});
    waitInWindowOf(folder, url, title);
}

void BookmarkFolders::addOurLink(std::string_view url, std::string_view title) {
    switch (open_.back().role) {
    case Role::PelloraSession: return waitInWindowOf(open_.size() - 1, url, title);
    case Role::PelloraWindow:
        if (stretchNext_) builder_.startWindowPart(browserWindow_);
        stretchNext_ = false;
        break;
    default: break;  // in a group, or deeper in one: the group's tab
    }
    builder_.addTab({url, title});
}

Status BookmarkFolders::finish() {
    while (!open_.empty()) endFolder();
    if (!outside_.sizes.empty()) {
        outside_.title = outsideName();
        builder_.startSession(outside_.title);
        deliverWaiting(outside_);
    }
    context_.counts.linksLeftOut += leftOut_;
    return builder_.finish();
}

// The folder that a browser's export writes outside any: Firefox's menu, named by the
// file's heading; Chromium's other bookmarks, beside its toolbar under the heading
// "Bookmarks"; in any other file, the file itself.
std::string BookmarkFolders::outsideName() const {
    if (!fileHeading_.empty() && fileHeading_ != "Bookmarks") return fileHeading_;
    if (toolbarSeen_) return "Other bookmarks";
    return inputName_;
}

void BookmarkFolders::openSessionOf(std::size_t folder) {
    if (sessionFolder_ == folder) return;
    builder_.startSession(open_[folder].name);
    sessionFolder_ = folder;
}

void BookmarkFolders::openWindowOf(std::size_t folder) {
    openSessionOf(0);
    builder_.startWindow(open_[folder].name);
    windowFolder_ = folder;
}

void BookmarkFolders::waitInWindowOf(std::size_t folder, std::string_view url, std::string_view title) {
    Folder& waiting = open_[folder];
    if (waiting.waiting == kNone) {
        waiting.waiting = waiting_.size();
        waiting_.push_back({waiting.name, {}, {}});
    }
    waiting_[waiting.waiting].add(url, title);
}

void BookmarkFolders::deliverWaiting(WaitingWindow& window) {
    builder_.startWindow(std::move(window.title));
    std::size_t at = 0;
    for (const auto& [urlSize, titleSize] : window.sizes) {
        const std::string_view url(window.text.data() + at, urlSize);
        const std::string_view title(window.text.data() + at + urlSize, titleSize);
        builder_.addTab({url, title});
        at += urlSize + titleSize;
    }
    window.text = {};
    window.sizes = {};
}

}  // namespace pellora::import
