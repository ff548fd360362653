// SPDX-License-Identifier: MIT
#include "select/duplicate_tabs.h"

#include <optional>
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
    std::optional<json::Value> windows = exporting::readWindows(record);
    if (!windows || !json::isArrayOfObjects(*windows)) return true;
    json::Array& list = *windows->asArray();

    // First each tab is marked, with nothing moved: `own` holds views into this record's
    // addresses, which moving a tab could invalidate.
    std::vector<bool> duplicate;
    std::size_t found = 0;
    {
        std::unordered_set<std::string_view, Hash, std::equal_to<>> own;
        for (json::Value& window : list)
            for (json::Value& tab : tabsOf(window)) {
                const std::string* url = urlOf(tab);
                const bool again = url && (seen_.contains(std::string_view(*url)) || !own.insert(*url).second);
                duplicate.push_back(again);
                found += again ? 1 : 0;
            }
    }
    if (found > 0 && !dropMarkedTabs(record, list, duplicate, origin)) {
        leftOut_ += found;
        return false;
    }
    leftOut_ += found;
    for (json::Value& window : list)
        for (json::Value& tab : tabsOf(window))
            if (std::string* url = urlOf(tab)) seen_.insert(std::move(*url));
    return true;
}

}  // namespace pellora::select
