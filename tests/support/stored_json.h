// SPDX-License-Identifier: MIT
// JSON text as the extension stores it in its property list.
#pragma once

#include <string>
#include <string_view>

namespace pellora::testing {

// The JSON with a backslash before each quotation mark, in quotes.
inline std::string storedJson(std::string_view jsonText) {
    std::string out = "\"";
    for (const char c : jsonText) {
        if (c == '"') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

}  // namespace pellora::testing
