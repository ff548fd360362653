// SPDX-License-Identifier: MIT
// Links that no tab can open: bookmarklets (javascript:), a browser's saved queries (place:)
// and addresses of a fragment alone ("#applications": a place in the page that links to it,
// as a link list's table of contents has them). The importers leave them out and count them
// (counted in what the import reports).
#pragma once

#include <array>
#include <string_view>

#include "platform/ascii_case.h"

namespace pellora::record {

inline bool opensNoPage(std::string_view url) {
    if (url.starts_with('#')) return true;
    static constexpr std::array<std::string_view, 2> kSchemes{"javascript:", "place:"};
    for (std::string_view scheme : kSchemes)
        if (startsWithIgnoringAsciiCase(url, scheme)) return true;
    return false;
}

}  // namespace pellora::record
