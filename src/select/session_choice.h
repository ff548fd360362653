// SPDX-License-Identifier: MIT
// Choosing sessions of a drop: by their number in the drop ("3", "3-7") or by a text that
// their name contains, letter case aside; a session without a usable name goes by the name
// the exports give it, "Session N" (N its number in the drop). A session is kept when any
// choice matches it; with no choice every session is kept. Each choice remembers whether it
// matched, so that a choice that matches nothing can be reported rather than taken for an
// empty export.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json_value.h"
#include "platform/result.h"

namespace pellora::select {

struct SessionRange {
    std::size_t first = 0;  // from 1
    std::size_t last = 0;   // first <= last
};

// "N" or "N-M" with 1 <= N <= M; a Usage error for anything else.
Result<SessionRange> parseSessionRange(std::string_view text);

class SessionChoice {
public:
    void addRange(SessionRange range, std::string asGiven);
    void addName(std::string_view text);

    bool empty() const { return choices_.empty(); }
    // Whether the record, the drop's number-th, is kept; marks the choices that match it.
    bool keeps(const json::Value& record, std::size_t number);
    // The same for a record named `name` (empty: it has none), before it is built.
    bool keeps(std::string_view name, std::size_t number);
    // The choices that matched no session so far, as the user gave them ("--session 9").
    std::vector<std::string> unmatched() const;

private:
    struct Choice {
        std::string asGiven;
        SessionRange range;     // for a number or range
        std::string foldedName; // for a name; empty for a range
        bool byName = false;
        bool matched = false;
    };
    std::vector<Choice> choices_;
};

}  // namespace pellora::select
