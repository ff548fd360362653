// SPDX-License-Identifier: MIT
// Opening a mozLz4 file (a Firefox session) the way Firefox does, with liblz4 itself: the
// magic, the size field, and one raw block that decompresses to exactly that size.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <lz4.h>

#include "platform/result.h"

namespace pellora::testing {

inline Result<std::string> openMozLz4(std::string_view file) {
    constexpr std::string_view kMagic("mozLz40\0", 8);
    constexpr std::size_t kHeader = kMagic.size() + 4;
    if (file.size() < kHeader || file.substr(0, kMagic.size()) != kMagic) return Error{"no mozLz4 header"};
    std::uint32_t size = 0;
    for (std::size_t i = 0; i < 4; ++i)
        size |= std::uint32_t{static_cast<unsigned char>(file[kMagic.size() + i])} << (8 * i);
    std::string text(std::size_t{size} + 1, '\0');  // a byte more than stated, to catch a longer block
    const int got = LZ4_decompress_safe(file.data() + kHeader, text.data(), static_cast<int>(file.size() - kHeader),
                                        static_cast<int>(text.size()));
    if (got < 0 || static_cast<std::uint32_t>(got) != size)
        return Error{"the block gives " + std::to_string(got) + " bytes, the header says " + std::to_string(size)};
    text.resize(size);
    return text;
}

}  // namespace pellora::testing
