// SPDX-License-Identifier: MIT
#include "import/input_shapes.h"

#include <algorithm>

namespace pellora::import {

std::vector<std::string_view> claimedExtensions(std::span<const InputShape> shapes) {
    std::vector<std::string_view> extensions;
    for (const InputShape& shape : shapes) {
        // The first claim fixes an extension's place: rows claiming {txt, json}, {txt} and {plist}
        // give txt, json, plist. The views still point at the rows' own characters.
        for (std::string_view extension : shape.extensions)
            if (std::find(extensions.begin(), extensions.end(), extension) == extensions.end())
                extensions.push_back(extension);
    }
    return extensions;
}

}  // namespace pellora::import
