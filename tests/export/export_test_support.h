// SPDX-License-Identifier: MIT
// Small builders of session records for the export tests. A record keeps its windows as
// JSON text, as Pellora stores them; these build that text from values.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "import/session_normaliser.h"
#include "platform/json_value.h"
#include "platform/json_writer.h"
#include "record/record_windows.h"
#include "record/tab_groups.h"
#include "support/json_fixtures.h"

namespace pellora::exporting::testing {

using json::Value;

// {"title", "url", and the three flags false}.
inline Value tab(Value title, Value url) { return import::makeTabRecord(std::move(title), std::move(url)); }

// A tab with the given flags, each a boolean or any other value.
inline Value flaggedTab(Value title, Value url, Value pinned, Value isPrivate, Value active) {
    return json::makeObject({{"title", std::move(title)},
                             {"url", std::move(url)},
                             {"isPrivate", std::move(isPrivate)},
                             {"isPinned", std::move(pinned)},
                             {"isActive", std::move(active)}});
}

inline Value window(Value title, json::Array tabs) {
    return json::makeObject({{"uuid", "U"}, {"title", std::move(title)}, {"tabs", Value(std::move(tabs))}});
}

// A part of browser window `browserWindow` (record/tab_groups.h): a stretch of its tabs outside
// any group, titled as the importers title it.
inline Value windowPart(std::uint64_t browserWindow, json::Array tabs) {
    const std::size_t count = tabs.size();
    return json::makeObject({{"uuid", "U"},
                             {"tabs", Value(std::move(tabs))},
                             {"title", import::windowTitle(count)},
                             {"browserWindow", static_cast<std::int64_t>(browserWindow)}});
}

// A tab group of browser window `browserWindow`, titled by its name or colour.
inline Value groupPart(std::uint64_t browserWindow, std::string name, std::string color, bool collapsed,
                       json::Array tabs) {
    Value group = json::makeObject({{"name", name}, {"color", color}, {"collapsed", collapsed}});
    return json::makeObject({{"uuid", "U"},
                             {"tabs", Value(std::move(tabs))},
                             {"title", record::groupWindowTitle(name, color)},
                             {"browserWindow", static_cast<std::int64_t>(browserWindow)},
                             {"tabGroup", std::move(group)}});
}

// A record whose "windows" holds exactly this value (text or not).
inline Value recordWithWindowsValue(Value name, Value windows) {
    return json::makeObject({{"name", std::move(name)}, {"notes", ""}, {"windows", std::move(windows)}});
}

// A record whose "windows" is the JSON text of these windows.
inline Value record(Value name, json::Array windows) {
    return recordWithWindowsValue(std::move(name), Value(json::writeCompact(Value(std::move(windows)))));
}

// A record without a "name" member.
inline Value unnamedRecord(json::Array windows) {
    return json::makeObject({{"notes", ""}, {"windows", json::writeCompact(Value(std::move(windows)))}});
}

// The outline of the record's windows as the export writer reads it; lives until the next call.
inline std::span<const record::OutlineWindow> outlineOf(const Value& record) {
    static record::WindowOutlineReader reader;
    return record::readOutline(record, reader);
}

// The session "S" with the one window "W" holding this one tab.
inline Value oneTab(Value title, Value url) { return record("S", {window("W", {tab(std::move(title), std::move(url))})}); }
inline Value oneTab(Value tabRecord) { return record("S", {window("W", {std::move(tabRecord)})}); }

}  // namespace pellora::exporting::testing
