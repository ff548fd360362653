// SPDX-License-Identifier: MIT
// Links that no tab can open, one rule for every reader of links (bookmark files, Markdown,
// link lines, CSV tables, Firefox's session store): an address without a scheme (empty,
// fragment-only "#top", relative "/about" or "INSTALL.md"), a bookmarklet (javascript:) and
// a browser's saved query (place:). The readers leave them out and count them (what the
// import reports); the shapes that carry records as they are keep every address.
#pragma once

#include <optional>
#include <string_view>

#include "platform/ascii_case.h"

namespace pellora::record {

// The scheme that starts an address, without its colon, read as a browser reads an address
// (past leading spaces and control characters): a letter, then letters, digits, "+", "-"
// or ".", then ":" (RFC 3986). Nothing without one, nor for a single letter, which is a
// drive ("C:\Users"), not a scheme.
constexpr std::optional<std::string_view> schemeOf(std::string_view address) {
    const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    const auto isSchemeByte = [&](char c) { return isLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; };
    std::size_t start = 0;
    while (start < address.size() && static_cast<unsigned char>(address[start]) <= 0x20) ++start;
    if (start == address.size() || !isLetter(address[start])) return std::nullopt;
    std::size_t end = start + 1;
    while (end < address.size() && isSchemeByte(address[end])) ++end;
    if (end == address.size() || address[end] != ':' || end - start < 2) return std::nullopt;
    return address.substr(start, end - start);
}

constexpr bool noTabCanOpen(std::string_view address) {
    const std::optional<std::string_view> scheme = schemeOf(address);
    return !scheme || equalsIgnoringAsciiCase(*scheme, "javascript") || equalsIgnoringAsciiCase(*scheme, "place");
}

}  // namespace pellora::record
