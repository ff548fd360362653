// SPDX-License-Identifier: MIT
#include "cli/terminal_text.h"

namespace pellora::cli {

char32_t decodeAt(std::string_view text, std::size_t at, std::size_t& length) {
    const auto byte = static_cast<unsigned char>(text[at]);
    length = 1;
    if (byte < 0xC2 || byte > 0xF4) return byte;
    const std::size_t wanted = byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    if (text.size() - at < wanted) return byte;
    char32_t c = byte & (0x7F >> wanted);
    for (std::size_t i = 1; i < wanted; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) return byte;
        c = (c << 6) | (next & 0x3F);
    }
    length = wanted;
    return c;
}

std::string withoutControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0, length = 0; at < text.size(); at += length) {
        if (isTerminalControl(decodeAt(text, at, length)))
            out += ' ';
        else
            out.append(text, at, length);
    }
    return out;
}

}  // namespace pellora::cli
