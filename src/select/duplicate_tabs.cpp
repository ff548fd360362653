// SPDX-License-Identifier: MIT
#include "select/duplicate_tabs.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "import/session_normaliser.h"
#include "select/window_cut.h"

namespace pellora::select {

std::size_t DuplicateTabs::keepTabs(std::span<const std::string_view> urls, std::vector<std::uint8_t>& kept) {
    seen_.insert(urls, kept);
    const auto refused = static_cast<std::size_t>(std::count(kept.begin(), kept.end(), 0));
    leftOut_ += refused;
    return refused;
}

bool DuplicateTabs::keepsWritten(const json::Value& record, std::size_t tabsLeftOut) {
    if (tabsLeftOut == 0) return true;
    const json::Value* text = record.find("windows");
    return !(text && text->isString() && *text->asString() == "[]");
}

bool DuplicateTabs::leaveOutDuplicates(json::Value& record, Titles titles) {
    json::Value* text = record.find("windows");
    if (!text || !text->isString()) return true;
    // Each address is looked up once, in the outline: the first of its kind is added to the
    // set, a later one (here or in an earlier record) is marked. Most records mark nothing
    // and are left as they are.
    const std::span<const record::OutlineWindow> outline = outline_.read(*text->asString());
    urls_.clear();
    for (const record::OutlineWindow& window : outline)
        for (const record::OutlineTab& tab : window.tabs)
            if (tab.url) urls_.push_back(*tab.url);
    seen_.insert(urls_, isNew_);
    marks_.clear();
    std::size_t asked = 0;
    std::size_t found = 0;
    for (const record::OutlineWindow& window : outline)
        for (const record::OutlineTab& tab : window.tabs) {
            const bool again = tab.url && isNew_[asked++] == 0;
            marks_.push_back(again ? 1 : 0);
            found += again ? 1 : 0;
        }
    if (found == 0) return true;
    // Cut out of the record's own text: what is kept stays byte for byte. The cut text takes
    // the place of the record's text, whose storage then serves the next record's cut.
    const Retitle retitle = titles == Titles::Counted ? &import::windowTitle : nullptr;
    cutTabs(outline_.text(), outline, marks_, retitle, cut_);
    leftOut_ += found;
    if (cut_ == "[]") return false;
    text->asString()->swap(cut_);
    return true;
}

}  // namespace pellora::select
