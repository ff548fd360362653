// SPDX-License-Identifier: MIT
// Leaving out duplicate tabs: a tab whose address came before in the same export (in this
// session or an earlier one) is left out, a window left without tabs by it is left out, and
// so is a session left without windows. Addresses compare exactly, byte for byte: no URL
// normalisation. Records built by the importers get their windows' "N tabs" titles counted
// again; a native record keeps its own titles. A record's windows text is written anew only
// when a tab was left out of it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "import/session_sink.h"
#include "platform/json_value.h"

namespace pellora::select {

class DuplicateTabs {
public:
    // Trims the record; false when nothing of it is left (every tab it had was a duplicate).
    bool leaveOutDuplicates(json::Value& record, import::RecordOrigin origin);
    // Tabs left out so far.
    std::size_t leftOut() const { return leftOut_; }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    // Every address seen, once each. The strings are moved out of the parsed windows,
    // which are let go with the record: no second copy.
    std::unordered_set<std::string, Hash, std::equal_to<>> seen_;
    std::size_t leftOut_ = 0;
};

}  // namespace pellora::select
