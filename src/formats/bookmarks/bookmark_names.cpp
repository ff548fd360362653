// SPDX-License-Identifier: MIT
#include "formats/bookmarks/bookmark_names.h"

namespace pellora {
namespace {

// The size of the " (N)" that ends the name, N one or more ASCII digits; 0 when none does.
std::size_t countSuffixSize(std::string_view name) {
    if (!name.ends_with(')')) return 0;
    const std::size_t open = name.find_last_not_of("0123456789", name.size() - 2);
    if (open == std::string_view::npos || open + 2 == name.size() || open < 1) return 0;
    if (name[open] != '(' || name[open - 1] != ' ') return 0;
    return name.size() - (open - 1);
}

}  // namespace

std::string exporting::SiblingNames::next(std::string name) {
    const std::size_t count = ++seen_[name];
    if (count == 1 && countSuffixSize(name) == 0) return name;
    return name + " (" + std::to_string(count) + ")";
}

std::string_view import::withoutSiblingCount(std::string_view folderName) {
    return folderName.substr(0, folderName.size() - countSuffixSize(folderName));
}

}  // namespace pellora
