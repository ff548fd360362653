// SPDX-License-Identifier: MIT
// Leaving tabs out of a windows text the plain way, on values read in full: what the
// windows outline's own writing is held to.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/json_reader.h"
#include "platform/json_writer.h"

namespace pellora::testing {

// The windows text without the tabs marked in `leftOut` (one mark for each tab of the windows
// that hold a list of tab objects, in order) and without the windows this empties; a window
// that lost tabs gets `retitle(tabs left)` as its "title" where it has one, when `retitle` is
// given. The text must hold a JSON array of objects.
inline std::string trimmedInFull(std::string_view text, const std::vector<std::uint8_t>& leftOut,
                                 std::string (*retitle)(std::size_t)) {
    json::Array windows = std::move(*json::parse(text).value().asArray());
    json::Array kept;
    std::size_t at = 0;
    for (json::Value& window : windows) {
        json::Value* tabs = window.find("tabs");
        if (!tabs || !json::isArrayOfObjects(*tabs) || tabs->asArray()->empty()) {
            kept.push_back(std::move(window));
            continue;
        }
        const std::size_t before = tabs->asArray()->size();
        std::erase_if(*tabs->asArray(), [&](const json::Value&) { return leftOut[at++] != 0; });
        if (tabs->asArray()->empty()) continue;
        if (retitle && tabs->asArray()->size() != before)
            if (json::Value* title = window.find("title")) *title = json::Value(retitle(tabs->asArray()->size()));
        kept.push_back(std::move(window));
    }
    return json::writeCompactArray(kept);
}

}  // namespace pellora::testing
