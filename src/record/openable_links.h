// SPDX-License-Identifier: MIT
// Links that no tab can open: bookmarklets (javascript:) and a browser's saved queries
// (place:). The importers leave them out and count them (counted in what the import reports).
#pragma once

#include <array>
#include <string_view>

#include "platform/ascii_case.h"

namespace pellora::record {

inline bool opensNoPage(std::string_view url) {
    static constexpr std::array<std::string_view, 2> kSchemes{"javascript:", "place:"};
    for (std::string_view scheme : kSchemes)
        if (startsWithIgnoringAsciiCase(url, scheme)) return true;
    return false;
}

}  // namespace pellora::record
