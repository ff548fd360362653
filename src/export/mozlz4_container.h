// SPDX-License-Identifier: MIT
// The container Firefox keeps its session in (sessionstore.jsonlz4 and its backups): the
// eight bytes "mozLz40\0", the size of the text as four bytes, least significant first, and
// the text compressed as one raw LZ4 block (not LZ4's frame format).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace pellora::exporting {

inline constexpr std::string_view kMozLz4Magic{"mozLz40\0", 8};
inline constexpr std::size_t kMozLz4HeaderSize = kMozLz4Magic.size() + 4;

// The most text one LZ4 block holds (LZ4_MAX_INPUT_SIZE, about 2 GB).
std::size_t mozLz4TextLimit();

// Replaces `text` by its container. The text is freed as soon as it is compressed: at most
// the text and the compressed bytes (twice, briefly) are held at once, while the room that
// LZ4 asks for the worst case (a little more than the text) is reserved but not touched.
// A text over mozLz4TextLimit() is refused (OutputFailed) and left as it is.
Status sealInMozLz4(std::string& text);

}  // namespace pellora::exporting
