// SPDX-License-Identifier: MIT
// Links that no tab can open, one rule for every reader of links (bookmark files, Markdown,
// link lines, CSV tables, Firefox's session store): an address without a scheme (empty,
// fragment-only "#top", relative "/about" or "INSTALL.md"), a bookmarklet (javascript:) and
// a browser's saved query (place:). The readers leave them out and count them (what the
// import reports); the shapes that carry records as they are keep every address.
#pragma once

#include <algorithm>
#include <array>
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

// The schemes whose addresses a browser opens without "//" after the colon.
inline constexpr std::array<std::string_view, 9> kSchemesWithoutSlashes{"about", "blob",  "data", "mailto",     "magnet",
                                                                        "news",  "sms",   "tel",  "view-source"};

// Whether the text starts with an address that a tab can open, as the readers of lines tell an
// address from a title such as "Re:Zero": its scheme followed by "//", or one of the schemes
// that go without, and something other than white space after that.
constexpr bool startsWithTabAddress(std::string_view line) {
    const std::optional<std::string_view> scheme = schemeOf(line);
    if (!scheme || scheme->data() != line.data() || noTabCanOpen(line)) return false;
    std::string_view rest = line.substr(scheme->size() + 1);
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
    } else if (std::none_of(kSchemesWithoutSlashes.begin(), kSchemesWithoutSlashes.end(),
                            [&](std::string_view known) { return equalsIgnoringAsciiCase(*scheme, known); })) {
        return false;
    }
    const auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    return !rest.empty() && !isSpace(rest[0]);
}

}  // namespace pellora::record
