// SPDX-License-Identifier: MIT
// The checksum of Chromium's bookmarks file: one MD5 over every node, depth first, each
// folder before what it holds, the roots in the order bookmark_bar, other, synced: a node's
// id (its decimal text), its name as UTF-16 code units (little-endian, as Chromium hashes
// its strings' memory), then "url" and the address as written, or "folder". Written as 32
// lower-case hex digits.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace pellora::exporting {

class BookmarksChecksum {
public:
    BookmarksChecksum();
    ~BookmarksChecksum();
    BookmarksChecksum(const BookmarksChecksum&) = delete;
    BookmarksChecksum& operator=(const BookmarksChecksum&) = delete;

    void addFolder(std::string_view id, std::string_view name);
    void addLink(std::string_view id, std::string_view name, std::string_view url);
    // The checksum of the nodes added so far.
    std::string hex() const;

private:
    void addName(std::string_view name);
    struct State;
    std::unique_ptr<State> state_;
    std::string units_;  // a name's UTF-16 code units, kept from one name to the next
};

}  // namespace pellora::exporting
