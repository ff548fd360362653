// SPDX-License-Identifier: MIT
// Letter case aside for ASCII words of formats: a CSV column's name, a scheme, a tag. Texts
// that people read and search go through case_folding.h instead.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace pellora {

constexpr char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether `text` starts with `lowerPrefix` (written in lower case), ASCII letter case aside.
constexpr bool startsWithIgnoringAsciiCase(std::string_view text, std::string_view lowerPrefix) {
    return text.size() >= lowerPrefix.size() &&
           std::equal(lowerPrefix.begin(), lowerPrefix.end(), text.begin(),
                      [](char lower, char c) { return lower == lowerAscii(c); });
}

// Whether `text` is `lowerWord` (written in lower case), ASCII letter case aside.
constexpr bool equalsIgnoringAsciiCase(std::string_view text, std::string_view lowerWord) {
    return text.size() == lowerWord.size() && startsWithIgnoringAsciiCase(text, lowerWord);
}

inline std::string toLowerAscii(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), lowerAscii);
    return lower;
}

}  // namespace pellora
