// SPDX-License-Identifier: MIT
#include "formats/chromium_bookmarks/chromium_bookmarks_importer.h"

#include <cmath>
#include <ctime>
#include <string>
#include <vector>

#include "formats/bookmarks/bookmark_folders.h"
#include "formats/chromium_bookmarks/chromium_bookmarks_walk.h"
#include "platform/json_member_scan.h"
#include "platform/local_time.h"

namespace pellora::import {
namespace {

// Seconds from 1601-01-01 to 1970-01-01, the start of Chromium's times.
constexpr double kWindowsEpochSeconds = 11644473600.0;

bool onlySpace(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// A folder's name; a folder without one is named by when it was added.
std::string folderName(const chromium::Node& node) {
    if (!onlySpace(node.name) || !node.added) return std::string(node.name);
    const double seconds = std::floor(*node.added / 1e6) - kWindowsEpochSeconds;
    if (!(seconds >= 0 && seconds < 253402300800.0)) return std::string(node.name);
    return formatLocalDateTime(static_cast<std::time_t>(seconds));
}

bool isRootKey(std::string_view key) { return key == "bookmark_bar" || key == "other" || key == "synced"; }

}  // namespace

bool startsLikeChromiumBookmarks(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    bool roots = false;
    json::scanMembers(text, [&](std::string_view key, std::string_view value) {
        if (key == "roots") {
            json::scanMembers(value, [&](std::string_view root, std::string_view) {
                roots = isRootKey(root);
                return false;
            });
            return false;
        }
        return key == "checksum" || key == "version" || key == "sync_metadata" || key == "checksum_sha256";
    });
    return roots;
}

Status importChromiumBookmarks(TextBuffer text, ImportContext& context) {
    Result<chromium::Bookmarks> read = chromium::readBookmarks(std::move(text));
    if (!read) return read.error();
    const std::span<const chromium::Node> nodes = read.value().nodes;
    BookmarkFolders folders(context);
    std::vector<std::size_t> open;  // the ends of the folders open
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        for (; !open.empty() && open.back() <= i; open.pop_back()) folders.endFolder();
        if (!nodes[i].folder) {
            folders.addLink(nodes[i].url, nodes[i].name);
            continue;
        }
        folders.startFolder(folderName(nodes[i]));
        open.push_back(nodes[i].end);
    }
    for (; !open.empty(); open.pop_back()) folders.endFolder();
    return folders.finish();
}

}  // namespace pellora::import
