// SPDX-License-Identifier: MIT
#include "select/duplicate_tabs.h"

#include <algorithm>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "export/record_windows.h"
#include "import/session_normaliser.h"
#include "platform/json_writer.h"

namespace pellora::select {
namespace {

// Leaves the marked tabs out of the windows, and the windows they empty; writes the record's
// windows text anew. False when no window is left.
bool dropMarkedTabs(json::Value& record, json::Array& windows, std::span<const std::uint8_t> duplicate,
                    import::RecordOrigin origin) {
    std::size_t at = 0;
    json::Array kept;
    kept.reserve(windows.size());
    for (json::Value& window : windows) {
        // The outline counts tabs only in a list of objects, as tabList does.
        const std::size_t count = exporting::tabList(window).size();
        if (count == 0) {
            kept.push_back(std::move(window));
            continue;
        }
        json::Array& tabs = *window.find("tabs")->asArray();
        std::size_t index = 0;
        const std::size_t first = at;
        std::erase_if(tabs, [&](const json::Value&) { return duplicate[first + index++] != 0; });
        at += count;
        if (tabs.empty()) continue;
        if (origin == import::RecordOrigin::Built && tabs.size() != count)
            if (json::Value* title = window.find("title")) *title = json::Value(import::windowTitle(tabs.size()));
        kept.push_back(std::move(window));
    }
    windows = std::move(kept);
    if (windows.empty()) return false;
    *record.find("windows") = json::Value(json::writeCompactArray(windows));
    return true;
}

}  // namespace

void DuplicateTabs::keepTabs(std::span<const std::string_view> urls, std::vector<std::uint8_t>& kept) {
    seen_.insert(urls, kept);
    const auto refused = static_cast<std::size_t>(std::count(kept.begin(), kept.end(), 0));
    leftOut_ += refused;
    leftOutOfBuilt_ += refused;
}

bool DuplicateTabs::leaveOutDuplicates(json::Value& record, import::RecordOrigin origin) {
    const json::Value* text = record.find("windows");
    if (origin == import::RecordOrigin::BuiltFiltered) {
        // No window left, and not because the session had none.
        const bool emptied = std::exchange(leftOutOfBuilt_, 0) > 0 && text && text->isString() &&
                             *text->asString() == "[]";
        return !emptied;
    }
    if (!text || !text->isString()) return true;
    // Each address is looked up once, in the outline: the first of its kind is added to the
    // set, a later one (here or in an earlier record) is marked. Most records mark nothing
    // and are left as they are, their windows never built.
    const std::span<const json::OutlineWindow> outline = outline_.read(*text->asString());
    urls_.clear();
    for (const json::OutlineWindow& window : outline)
        for (const json::OutlineTab& tab : window.tabs)
            if (tab.url) urls_.push_back(*tab.url);
    seen_.insert(urls_, isNew_);
    marks_.clear();
    std::size_t asked = 0;
    std::size_t found = 0;
    for (const json::OutlineWindow& window : outline)
        for (const json::OutlineTab& tab : window.tabs) {
            const bool again = tab.url && isNew_[asked++] == 0;
            marks_.push_back(again ? 1 : 0);
            found += again ? 1 : 0;
        }
    if (found == 0) return true;
    // Written again from the outline's tree where it can be; otherwise read in full, which
    // gives the same windows and tabs as the outline, in the same order.
    std::string trimmed;
    const json::WindowOutlineReader::Retitle retitle =
        origin == import::RecordOrigin::Built ? &import::windowTitle : nullptr;
    if (outline_.writeWithout(marks_, retitle, trimmed)) {
        leftOut_ += found;
        if (trimmed == "[]") return false;
        *record.find("windows") = json::Value(std::move(trimmed));
        return true;
    }
    std::optional<json::Value> windows = exporting::readWindows(record);
    if (!windows || !json::isArrayOfObjects(*windows)) return true;
    leftOut_ += found;
    return dropMarkedTabs(record, *windows->asArray(), marks_, origin);
}

}  // namespace pellora::select
