// SPDX-License-Identifier: MIT
#include "formats/bookmarks/bookmark_folders.h"

#include "formats/bookmarks/bookmarks_style.h"
#include "record/openable_links.h"

namespace pellora::import {

void BookmarkFolders::WaitingWindow::add(std::string_view url, std::string_view linkTitle) {
    text.append(url).append(linkTitle);
    sizes.emplace_back(url.size(), linkTitle.size());
}

BookmarkFolders::BookmarkFolders(ImportContext& context)
    : context_(context), builder_(context.sink, std::string(context.inputName)), inputName_(context.inputName) {
    outside_.title = inputName_;
}

BookmarkFolders::Role BookmarkFolders::roleOfNext(std::string_view name) const {
    if (open_.empty()) return name == exporting::kBookmarksTopFolder ? Role::PelloraTop : Role::Top;
    switch (open_.back().role) {
    case Role::PelloraTop: return Role::PelloraSession;
    case Role::PelloraSession: return Role::PelloraWindow;
    default: return Role::Inner;
    }
}

void BookmarkFolders::startFolder(std::string name) {
    const Role role = roleOfNext(name);
    open_.push_back({std::move(name), role, kNone});
    const std::size_t folder = open_.size() - 1;
    if (role == Role::PelloraSession) openSessionOf(folder);
    if (role != Role::PelloraWindow) return;
    // A window of our own export is a window even without links, placed at its heading.
    if (windowFolder_ == kNone) return openWindowOf(folder);
    open_.back().waiting = waiting_.size();
    waiting_.push_back({open_.back().name, {}, {}});
}

void BookmarkFolders::endFolder() {
    if (open_.empty()) return;
    const std::size_t folder = open_.size() - 1;
    if (windowFolder_ == folder) {
        windowFolder_ = kNone;
        for (WaitingWindow& window : waiting_) deliverWaiting(window);
        waiting_.clear();
    }
    if (sessionFolder_ == folder) sessionFolder_ = kNone;
    open_.pop_back();
}

void BookmarkFolders::addLink(std::string_view url, std::string_view title) {
    if (record::noTabCanOpen(url)) {
        ++leftOut_;
        return;
    }
    if (open_.empty() || open_.back().role == Role::PelloraTop) return outside_.add(url, title);
    const std::size_t folder = open_.size() - 1;
    if (windowFolder_ == kNone) openWindowOf(folder);
    if (windowFolder_ == folder) return builder_.addTab({url, title});
    waitInWindowOf(folder, url, title);
}

Status BookmarkFolders::finish() {
    while (!open_.empty()) endFolder();
    if (!outside_.sizes.empty()) {
        builder_.startSession(inputName_);
        deliverWaiting(outside_);
    }
    context_.counts.linksLeftOut += leftOut_;
    return builder_.finish();
}

void BookmarkFolders::openSessionOf(std::size_t folder) {
    if (sessionFolder_ == folder) return;
    builder_.startSession(open_[folder].name);
    sessionFolder_ = folder;
}

void BookmarkFolders::openWindowOf(std::size_t folder) {
    // The session is the top folder's, or in our own export the folder inside it.
    openSessionOf(open_.front().role == Role::PelloraTop ? 1 : 0);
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
