// SPDX-License-Identifier: MIT
// Built records as a short text that a test compares whole: a line per session, window and
// tab, the flags a tab has named after it.
//
//   # Trip planning
//   ## Trains
//   https://a.org/ | Timetables | pinned active
#pragma once

#include <string>
#include <vector>

#include "import/import_test_support.h"

namespace pellora::import::testing {

inline std::string outlineOf(const std::vector<SessionRecord>& records) {
    std::string out;
    const auto text = [](const json::Value* value) {
        return value && value->isString() ? *value->asString() : std::string("<not text>");
    };
    for (const SessionRecord& record : records) {
        out += "# " + nameOf(record) + "\n";
        for (const json::Value& window : windowsOf(record)) {
            out += "## " + text(window.find("title")) + "\n";
            for (const json::Value& tab : *window.find("tabs")->asArray()) {
                out += text(tab.find("url")) + " | " + text(tab.find("title"));
                std::string flags;
                for (const auto& [key, word] : {std::pair{"isPinned", " pinned"}, {"isPrivate", " private"}, {"isActive", " active"}})
                    if (*tab.find(key) == json::Value(true)) flags += word;
                out += (flags.empty() ? "" : " |") + flags + "\n";
            }
        }
    }
    return out;
}

}  // namespace pellora::import::testing
