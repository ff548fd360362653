// SPDX-License-Identifier: MIT
// Firefox's session files, read and written in the test with liblz4 itself: "mozLz40\0",
// the JSON's size as 4 bytes little-endian, then one raw LZ4 block of the JSON.
#pragma once

#include <lz4.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pellora::testing {

inline constexpr std::string_view kMozLz4Magic{"mozLz40\0", 8};

inline std::string mozLz4File(std::string_view json) {
    const int bound = LZ4_compressBound(static_cast<int>(json.size()));
    std::string out(kMozLz4Magic);
    const auto size = static_cast<std::uint32_t>(json.size());
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((size >> shift) & 0xFF);
    const std::size_t header = out.size();
    out.resize(header + static_cast<std::size_t>(bound));
    const int written = LZ4_compress_default(json.data(), out.data() + header, static_cast<int>(json.size()), bound);
    out.resize(written > 0 ? header + static_cast<std::size_t>(written) : 0);
    return out;
}

// The JSON inside; nothing when the bytes are not a whole mozLz40 file (Firefox replaces
// its files by renaming, but a reader must not trust that).
inline std::optional<std::string> mozLz4Json(std::string_view file) {
    if (file.size() < 12 || file.substr(0, 8) != kMozLz4Magic) return std::nullopt;
    std::uint32_t size = 0;
    for (int i = 0; i < 4; ++i) size |= static_cast<std::uint32_t>(static_cast<unsigned char>(file[8 + i])) << (8 * i);
    if (size > (1u << 30)) return std::nullopt;
    std::string json(size, '\0');
    const int read = LZ4_decompress_safe(file.data() + 12, json.data(), static_cast<int>(file.size() - 12),
                                         static_cast<int>(size));
    if (read < 0 || static_cast<std::uint32_t>(read) != size) return std::nullopt;
    return json;
}

}  // namespace pellora::testing
