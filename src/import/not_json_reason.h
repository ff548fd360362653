// SPDX-License-Identifier: MIT
// How an importer refuses a text that is not JSON: one reason, not the JSON reader's
// reason nested inside the importer's.
#pragma once

#include <string>
#include <string_view>

namespace pellora::import {

// "SUBJECT is not JSON: WHY", WHY being the JSON reader's reason without its own opening
// ("not valid JSON: ", "not JSON: ").
inline std::string notJsonReason(std::string_view subject, std::string_view readerReason) {
    for (std::string_view opening : {std::string_view("not valid JSON: "), std::string_view("not JSON: ")}) {
        if (readerReason.starts_with(opening)) {
            readerReason.remove_prefix(opening.size());
            break;
        }
    }
    return std::string(subject) + " is not JSON: " + std::string(readerReason);
}

}  // namespace pellora::import
