// SPDX-License-Identifier: MIT
// A word for a POSIX shell command line that the tests build: any text, quoted whole.
#pragma once

#include <string>

namespace pellora::testing {

inline std::string shellQuoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace pellora::testing
