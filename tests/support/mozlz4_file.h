// SPDX-License-Identifier: MIT
// Firefox session store files made in a test: JSON compressed by liblz4 into the mozLz4
// container, with the header's size stated truly or falsely.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <lz4.h>

namespace pellora::testing {

// The raw LZ4 block of `bytes`.
inline std::string lz4Block(std::string_view bytes) {
    std::string block(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(bytes.size()))), '\0');
    const int size = LZ4_compress_default(bytes.data(), block.data(), static_cast<int>(bytes.size()),
                                          static_cast<int>(block.size()));
    block.resize(static_cast<std::size_t>(size));
    return block;
}

// The header: magic and a little-endian size.
inline std::string mozLz4Header(std::uint32_t statedSize) {
    std::string header("mozLz40\0", 8);
    for (int i = 0; i < 4; ++i) header += static_cast<char>((statedSize >> (8 * i)) & 0xFF);
    return header;
}

// A container of `bytes`, stating their size unless told another.
inline std::string mozLz4File(std::string_view bytes, std::optional<std::uint32_t> statedSize = std::nullopt) {
    return mozLz4Header(statedSize.value_or(static_cast<std::uint32_t>(bytes.size()))) + lz4Block(bytes);
}

}  // namespace pellora::testing
