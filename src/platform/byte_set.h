// SPDX-License-Identifier: MIT
// A set of bytes, for the renderers' escaping: each format writes a few bytes otherwise than
// as themselves, and copies the runs between them whole.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace pellora::exporting {

class ByteSet {
public:
    constexpr explicit ByteSet(std::string_view bytes) {
        for (const char c : bytes) insert(c);
    }

    constexpr void insert(char c) { members_[static_cast<unsigned char>(c)] = 1; }
    constexpr bool contains(char c) const { return members_[static_cast<unsigned char>(c)] != 0; }

    // The place of the first byte of `text` at or after `from` that is in the set;
    // text.size() when there is none.
    constexpr std::size_t findIn(std::string_view text, std::size_t from = 0) const {
        // Four at a time: most texts hold none of the bytes looked for, and one branch per
        // four bytes lets the loads run ahead.
        std::size_t i = from;
        for (; i + 4 <= text.size(); i += 4)
            if (member(text[i]) | member(text[i + 1]) | member(text[i + 2]) | member(text[i + 3])) break;
        while (i < text.size() && !contains(text[i])) ++i;
        return i;
    }

    constexpr bool anyIn(std::string_view text) const { return findIn(text) < text.size(); }

private:
    constexpr unsigned member(char c) const { return members_[static_cast<unsigned char>(c)]; }

    std::array<unsigned char, 256> members_{};  // 1 for a member
};

}  // namespace pellora::exporting
