// SPDX-License-Identifier: MIT
// Firefox's compressed JSON container (sessionstore.jsonlz4 and its backups): the magic
// "mozLz40\0", the decompressed size as a 4-byte little-endian unsigned integer, then one
// raw LZ4 block (not LZ4's frame format). Decoding checks the header before anything large
// is allocated and keeps the cost of a hostile file within the size it states.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/result.h"
#include "platform/text_file.h"

namespace pellora {

inline constexpr std::string_view kMozLz4Magic{"mozLz40\0", 8};
inline constexpr std::size_t kMozLz4HeaderSize = 12;

// The largest decompressed size read: 1 GiB. Firefox's session store holds some megabytes;
// a file that states more is damaged or hostile, and reading it would want two to three
// times that much memory.
inline constexpr std::size_t kMozLz4MaxSize = std::size_t{1} << 30;

// Whether the bytes start with the container's magic.
bool startsLikeMozLz4(std::string_view firstBytes);

// The decompressed bytes of a whole container, padded for the JSON reader. Refuses (with a
// short reason): no magic, no full header, a stated size above kMozLz4MaxSize, a block
// longer than the stated size allows, a block that is truncated or corrupt, one that
// decodes to fewer bytes than stated, and one that decodes past them.
Result<TextBuffer> decodeMozLz4(std::string_view container);

// The same for a regular file, whose size is checked against its header before it is read;
// the compressed bytes are let go once decoded.
Result<TextBuffer> readMozLz4File(const std::filesystem::path& path);

// The most text one LZ4 block holds (LZ4_MAX_INPUT_SIZE, about 2 GB).
std::size_t mozLz4TextLimit();

// Replaces `text` by its container. The text is freed as soon as it is compressed: at most
// the text and the compressed bytes (twice, briefly) are held at once, while the room that
// LZ4 asks for the worst case (a little more than the text) is reserved but not touched.
// A text over mozLz4TextLimit() is refused (OutputFailed) and left as it is.
Status sealInMozLz4(std::string& text);

}  // namespace pellora
