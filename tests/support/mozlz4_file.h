// SPDX-License-Identifier: MIT
// Firefox session files made and opened in a test with liblz4 itself, as Firefox does:
// "mozLz40\0", the JSON's size as 4 bytes little-endian, then one raw LZ4 block of the JSON.
// A file can state its size falsely, to make hostile containers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <lz4.h>

#include "platform/result.h"

namespace pellora::testing {

inline constexpr std::string_view kMozLz4Magic{"mozLz40\0", 8};

// The raw LZ4 block of `bytes`.
inline std::string lz4Block(std::string_view bytes) {
    std::string block(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(bytes.size()))), '\0');
    const int size = LZ4_compress_default(bytes.data(), block.data(), static_cast<int>(bytes.size()),
                                          static_cast<int>(block.size()));
    block.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
    return block;
}

// The header: magic and a little-endian size.
inline std::string mozLz4Header(std::uint32_t statedSize) {
    std::string header(kMozLz4Magic);
    for (int i = 0; i < 4; ++i) header += static_cast<char>((statedSize >> (8 * i)) & 0xFF);
    return header;
}

// A container of `bytes`, stating their size unless told another.
inline std::string mozLz4File(std::string_view bytes, std::optional<std::uint32_t> statedSize = std::nullopt) {
    return mozLz4Header(statedSize.value_or(static_cast<std::uint32_t>(bytes.size()))) + lz4Block(bytes);
}

// The JSON inside a whole mozLz4 file, or why it is not one.
inline Result<std::string> openMozLz4(std::string_view file) {
    constexpr std::size_t kHeader = kMozLz4Magic.size() + 4;
    if (file.size() < kHeader || file.substr(0, kMozLz4Magic.size()) != kMozLz4Magic) return Error{"no mozLz4 header"};
    std::uint32_t size = 0;
    for (std::size_t i = 0; i < 4; ++i)
        size |= std::uint32_t{static_cast<unsigned char>(file[kMozLz4Magic.size() + i])} << (8 * i);
    if (size > (1u << 30)) return Error{"the header states more than 1 GiB"};
    std::string text(std::size_t{size} + 1, '\0');  // a byte more than stated, to catch a longer block
    const int got = LZ4_decompress_safe(file.data() + kHeader, text.data(), static_cast<int>(file.size() - kHeader),
                                        static_cast<int>(text.size()));
    if (got < 0 || static_cast<std::uint32_t>(got) != size)
        return Error{"the block gives " + std::to_string(got) + " bytes, the header says " + std::to_string(size)};
    text.resize(size);
    return text;
}

// The same, for a file that may be caught half written: nothing unless it is whole.
inline std::optional<std::string> mozLz4Json(std::string_view file) {
    Result<std::string> json = openMozLz4(file);
    if (!json) return std::nullopt;
    return std::move(json).value();
}

}  // namespace pellora::testing
