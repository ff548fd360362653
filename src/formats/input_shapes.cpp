// SPDX-License-Identifier: MIT
#include "formats/input_shapes.h"

#include <algorithm>

namespace pellora::import {

namespace {

// The words that `claims` gives each shape, once, in table order.
std::vector<std::string_view> claimedOnce(std::span<const InputShape> shapes,
                                          std::span<const std::string_view> InputShape::*claims) {
    std::vector<std::string_view> words;
    for (const InputShape& shape : shapes) {
        for (std::string_view word : shape.*claims)
            if (std::find(words.begin(), words.end(), word) == words.end()) words.push_back(word);
    }
    return words;
}

}  // namespace

std::vector<std::string_view> claimedExtensions(std::span<const InputShape> shapes) {
    return claimedOnce(shapes, &InputShape::extensions);
}

std::vector<std::string_view> claimedNamePatterns(std::span<const InputShape> shapes) {
    return claimedOnce(shapes, &InputShape::namePatterns);
}

}  // namespace pellora::import
