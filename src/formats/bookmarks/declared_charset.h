// SPDX-License-Identifier: MIT
// The character set that a bookmark file declares, as browsers wrote it before UTF-8 was
// the rule: <META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=windows-1252"> (or
// <meta charset="...">) near its start. Looked for as a browser's prescan does, in the
// first bytes, outside comments, ASCII letter case aside.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pellora::import {

// How far into the file a declaration is looked for.
inline constexpr std::size_t kCharsetLookedAt = 4096;

// The name the first <meta> tag with a charset gives, as written; nothing without one.
std::optional<std::string> declaredCharset(std::string_view firstBytes);

// The encoding that a declared charset is read with, as browsers read it: "UTF-8" for UTF-8,
// and for the UTF-16 and UTF-32 names, which a declaration readable as ASCII cannot truly
// mean; "windows-1252" for Latin-1 and ASCII, whose bytes 0x80 to 0x9F browsers read so;
// any other name as it is.
std::string encodingOf(std::string_view charset);

inline constexpr std::string_view kUtf8 = "UTF-8";

}  // namespace pellora::import
