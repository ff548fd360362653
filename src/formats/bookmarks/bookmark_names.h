// SPDX-License-Identifier: MIT
// Folder names that no browser merges. Chromium's import puts sibling folders of one name
// together, and a session's windows are often named alike ("9 tabs"), as sessions may be:
// among sibling folders, a name that comes again is written with its count ("9 tabs (2)"),
// and so is a name that itself ends as a count would ("Chapter (3)" is "Chapter (3) (1)"),
// so that the reader takes one count off every name it finds ending so.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace pellora::exporting {

class SiblingNames {
public:
    // The folder name of the next sibling whose name is `name`.
    std::string next(std::string name);

private:
    std::unordered_map<std::string, std::size_t> seen_;
};

}  // namespace pellora::exporting

namespace pellora::import {

// The name a folder was given before its count was added: " (N)" taken off its end once.
std::string_view withoutSiblingCount(std::string_view folderName);

}  // namespace pellora::import
