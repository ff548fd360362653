// SPDX-License-Identifier: MIT
#include "select/session_filter.h"

#include <utility>

namespace pellora::select {

SessionFilter::SessionFilter(SessionChoice choice, bool leaveOutDuplicates) : choice_(std::move(choice)) {
    if (leaveOutDuplicates) duplicates_.emplace();
}

import::BuildPlan SessionFilter::planBuilt(std::string_view name, std::size_t number) {
    import::BuildPlan plan;
    plan.kept = choice_.keeps(name, number);
    if (plan.kept && duplicates_) plan.tabFilter = &*duplicates_;
    return plan;
}

bool SessionFilter::keepNative(import::SessionRecord& record, std::size_t number) {
    if (!choice_.keeps(record, number)) return false;
    return !duplicates_ || duplicates_->leaveOutDuplicates(record, DuplicateTabs::Titles::Own);
}

bool SessionFilter::keepBuilt(import::BuiltRecord& built) {
    return built.plan.kept && DuplicateTabs::keepsWritten(built.record, built.tabsLeftOut);
}

}  // namespace pellora::select
