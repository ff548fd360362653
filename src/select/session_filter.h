// SPDX-License-Identifier: MIT
// The filter a drop's records pass on their way to the export: the sessions chosen by
// number or name, and, when asked, duplicate tabs left out of them. Each record is decided
// once: a native one when it is delivered, a built one when its importer gives its name,
// before its windows are written; the decision travels with the record to its delivery.
// Only the tabs of chosen sessions count as seen, so that a session left out hides no
// later tab.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/session_sink.h"
#include "select/duplicate_tabs.h"
#include "select/session_choice.h"

namespace pellora::select {

class SessionFilter final : public import::RecordFilter {
public:
    // An empty choice keeps every session.
    SessionFilter(SessionChoice choice, bool leaveOutDuplicates);

    import::BuildPlan planBuilt(std::string_view name, std::size_t number) override;
    bool keepNative(import::SessionRecord& record, std::size_t number) override;
    bool keepBuilt(import::BuiltRecord& built) override;

    // The choices that matched no session so far, as the user gave them ("--session 9").
    std::vector<std::string> unmatched() const { return choice_.unmatched(); }
    // Duplicate tabs left out so far.
    std::size_t duplicatesLeftOut() const { return duplicates_ ? duplicates_->leftOut() : 0; }

private:
    SessionChoice choice_;
    std::optional<DuplicateTabs> duplicates_;
};

}  // namespace pellora::select
