// SPDX-License-Identifier: MIT
// Firefox's compressed JSON container (sessionstore.jsonlz4 and its backups): the magic
// "mozLz40\0", the decompressed size as a 4-byte little-endian unsigned integer, then one
// raw LZ4 block. Decoding checks the header before anything large is allocated and keeps
// the cost of a hostile file within the size it states.
#pragma once

#include <cstddef>
#include <filesystem>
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

}  // namespace pellora
