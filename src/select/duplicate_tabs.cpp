// SPDX-License-Identifier: MIT
#include "select/duplicate_tabs.h"

#include <optional>
#include <unordered_set>
#include <span>
#include <vector>

#include "export/record_windows.h"
#include "import/session_normaliser.h"
#include "platform/json_writer.h"

namespace pellora::select {
namespace {

std::string* urlOf(json::Value& tab) {
    json::Value* url = tab.find("url");
    return url ? url->asString() : nullptr;
}

// The window's tabs when they are an array of objects; none otherwise.
std::span<json::Value> tabsOf(json::Value& window) {
    json::Value* tabs = window.find("tabs");
    if (!tabs || !json::isArrayOfObjects(*tabs)) return {};
    return *tabs->asArray();
}

// Leaves the marked tabs out of the windows, and the windows they empty; writes the record's
// windows text anew. False when no window is left.
bool dropMarkedTabs(json::Value& record, json::Array& windows, const std::vector<bool>& duplicate,
                    import::RecordOrigin origin) {
    std::size_t at = 0;
    json::Array kept;
    kept.reserve(windows.size());
    for (json::Value& window : windows) {
        const std::span<json::Value> tabs = tabsOf(window);
        if (tabs.empty()) {
            kept.push_back(std::move(window));
            continue;
        }
        json::Array& tabList = *window.find("tabs")->asArray();
        std::size_t index = 0;
        const std::size_t first = at;
        std::erase_if(tabList, [&](const json::Value&) { return duplicate[first + index++]; });
        at += tabs.size();
        if (tabList.empty()) continue;
        if (origin == import::RecordOrigin::Built && tabList.size() != tabs.size())
            if (json::Value* title = window.find("title")) *title = json::Value(import::windowTitle(tabList.size()));
        kept.push_back(std::move(window));
    }
    windows = std::move(kept);
    if (windows.empty()) return false;
    *record.find("windows") = json::Value(json::writeCompactArray(windows));
    return true;
}

}  // namespace

bool DuplicateTabs::leaveOutDuplicates(json::Value& record, import::RecordOrigin origin) {
    const std::uint32_t number = ++records_;
    const json::Value* text = record.find("windows");
    if (!text || !text->isString()) return true;
    // Most records repeat nothing: their addresses are read from the outline, without
    // building the windows.
    addresses_.clear();
    for (const json::OutlineWindow& window : outline_.read(*text->asString()))
        for (const json::OutlineTab& tab : window.tabs) {
            if (!tab.url) continue;
            addresses_.emplace_back(*tab.url);
            if (seen_.addedBy(addresses_.back()) != 0) return trimInFull(record, origin, number);
        }
    bool repeated = false;
    for (const AddressSet::Key& key : addresses_) {
        repeated = repeated || seen_.addedBy(key) == number;
        seen_.add(key, number);
    }
    return repeated ? trimInFull(record, origin, number) : true;
}

bool DuplicateTabs::trimInFull(json::Value& record, import::RecordOrigin origin, std::uint32_t number) {
    std::optional<json::Value> windows = exporting::readWindows(record);
    if (!windows || !json::isArrayOfObjects(*windows)) return true;
    json::Array& list = *windows->asArray();

    // Each tab is marked first, with nothing moved: `met` holds views into this record's
    // addresses, which moving a tab could invalidate. Addresses this record added to seen_
    // already (on the fast path) count as its own, not as seen before.
    std::vector<bool> duplicate;
    std::size_t found = 0;
    {
        std::unordered_set<std::string_view> met;
        for (json::Value& window : list)
            for (json::Value& tab : tabsOf(window)) {
                const std::string* url = urlOf(tab);
                bool again = false;
                if (url) {
                    const std::uint32_t by = seen_.addedBy(AddressSet::Key(*url));
                    again = (by != 0 && by != number) || !met.insert(*url).second;
                }
                duplicate.push_back(again);
                found += again ? 1 : 0;
            }
    }
    leftOut_ += found;
    if (found > 0 && !dropMarkedTabs(record, list, duplicate, origin)) return false;
    for (json::Value& window : list)
        for (json::Value& tab : tabsOf(window))
            if (const std::string* url = urlOf(tab)) seen_.add(AddressSet::Key(*url), number);
    return true;
}

}  // namespace pellora::select
