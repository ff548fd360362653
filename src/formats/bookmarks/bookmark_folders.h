// SPDX-License-Identifier: MIT
// The folders and links of a bookmark file, told in the order the file holds them, made
// into sessions, windows and tabs by the rule that bookmark_file_importer.h states. The
// links go to an OutlineBuilder as they come; only a folder's links that arrive while an
// enclosing folder's window is still open, the links directly in a session folder of our
// own export, and links outside any folder wait in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "import/import_context.h"
#include "import/outline_builder.h"
#include "platform/result.h"

namespace pellora::import {

class BookmarkFolders {
public:
    // The input's name names the session of the links outside any folder.
    explicit BookmarkFolders(ImportContext& context);

    // The file's <H1> heading, which a browser's export names after the folder whose links
    // it writes outside any folder (Firefox: "Bookmarks Menu").
    void setFileHeading(std::string_view heading);
    // A folder opens inside the open one (at the top, with none open); `toolbar` when it is
    // marked as a browser's bookmarks toolbar (PERSONAL_TOOLBAR_FOLDER).
    void startFolder(std::string name, bool toolbar = false);
    // The innermost open folder closes; nothing when none is open.
    void endFolder();
    // A link in the innermost open folder (outside any, with none open).
    void addLink(std::string_view url, std::string_view title);

    // Closes the folders still open and delivers the rest; fails when no link was kept.
    Status finish();

private:
    // Folders of our own export (the first "Pellora sessions" folder, at any depth): the
    // top, a session in it, a window in that, a tab group in that, and folders deeper down.
    enum class Role { Top, Inner, PelloraTop, PelloraSession, PelloraWindow, PelloraGroup, PelloraNested };
    struct Folder {
        std::string name;
        Role role;
        std::size_t waiting;  // its window among waiting_, or kNone
    };
    // A window whose links wait: the addresses and titles one after another in `text`.
    struct WaitingWindow {
        std::string title;
        std::string text;
        std::vector<std::pair<std::size_t, std::size_t>> sizes;  // each link's address and title
        void add(std::string_view url, std::string_view title);
    };
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    Role roleOfNext(std::string_view name) const;
    void startOurFolder(Role role);
    void addOurLink(std::string_view url, std::string_view title);
    void endGenericFolder(std::size_t folder);
    void openSessionOf(std::size_t folder);
    void openWindowOf(std::size_t folder);
    void waitInWindowOf(std::size_t folder, std::string_view url, std::string_view title);
    void deliverWaiting(WaitingWindow& window);
    std::string outsideName() const;

    ImportContext& context_;
    OutlineBuilder builder_;
    std::string inputName_;
    std::string fileHeading_;
    bool toolbarSeen_ = false;
    std::vector<Folder> open_;
    std::size_t sessionFolder_ = kNone;  // the open folder whose session the builder has open
    std::size_t windowFolder_ = kNone;   // the open folder whose window the builder has open
    std::vector<WaitingWindow> waiting_;  // windows after windowFolder_'s, by their first link
    WaitingWindow outside_;               // the links outside any folder
    std::size_t leftOut_ = 0;

    // Our own export's folders.
    bool ourTopFound_ = false;
    std::uint64_t windowsInSession_ = 0;
    std::uint64_t browserWindow_ = 0;  // the open window folder's number in its session
    bool inParts_ = false;             // a group folder was met in it: it is written as parts
    bool stretchNext_ = false;         // a group folder closed: its next link starts a stretch
};

}  // namespace pellora::import
