// SPDX-License-Identifier: MIT
// The bookmarks of a Chromium profile's "Bookmarks" file (JSON: "version" 1, "roots" with
// the folders "bookmark_bar", "other" and "synced", each node {"type": "url" | "folder",
// "name", "url" | "children", "date_added", ...}), read in one pass without building the
// text's values: every folder and link below the roots, in order, with its name, address
// and the time it was added. The checksum, ids, GUIDs and other members are not read.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "platform/result.h"
#include "platform/text_file.h"

namespace pellora::import::chromium {

// A folder or link, in the order the file holds them (a folder before what it holds).
struct Node {
    bool folder = false;
    std::string_view name;
    std::string_view url;                // a link's
    std::optional<double> added;         // "date_added": microseconds since 1601
    std::size_t end = 0;                 // a folder's: the place after the last node inside it
};

struct Bookmarks {
    // The nodes inside the roots "bookmark_bar", "other" and "synced", in that order (the
    // roots themselves left out); the places of the nodes' `end` count from the start of all.
    std::span<const Node> nodes;
    std::shared_ptr<const void> storage;  // what the span and views point into
};

// Refuses text that is not JSON, and JSON that is no such file, with the member and its
// place ("bookmark_bar" item 2.1, the second node in the first node of the bar): a root
// that is no object, "version" other than 1, no "roots" or "bookmark_bar" or "other", a node
// or "children" of another kind, a node whose "type" is neither "url" nor "folder", a link
// without a text "url", a folder without "children", a "name" that is not text, folders
// nested more than 512 deep.
Result<Bookmarks> readBookmarks(TextBuffer text);

}  // namespace pellora::import::chromium
