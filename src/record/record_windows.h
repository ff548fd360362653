// SPDX-License-Identifier: MIT
// Reading a record's windows. A record keeps its windows as JSON text; this is the one
// place that reads it: as an outline for every renderer and summary that walks the windows,
// and as values for the readable JSON style. windowList and tabList take from values the
// windows and tabs that the outline takes, so that the two readings can be held together.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/json_value.h"
#include "record/window_outline.h"

namespace pellora::record {

// The outline of the windows that the record's "windows" text holds: none when "windows" is
// absent, not text, or its text is not a JSON array of objects. Lives until the reader's
// next read.
std::span<const record::OutlineWindow> readOutline(const json::Value& record, record::WindowOutlineReader& reader);

// The array that the record's "windows" text holds; nothing when "windows" is absent, not
// text, or its text is not a JSON array.
std::optional<json::Value> readWindows(const json::Value& record);

// The windows of a parsed "windows": its elements when all are objects, none otherwise
// (then the record is taken to hold no windows at all).
std::span<const json::Value> windowList(const std::optional<json::Value>& windows);

// The window's tabs: its "tabs" when that is an array of objects, none otherwise.
std::span<const json::Value> tabList(const json::Value& window);

// The member's text; empty when it is absent or not text.
std::string_view textMember(const json::Value& object, std::string_view key);

// The headings of the outline styles (bookmarks, Markdown, CSV): the record's "name" when it
// is text with something other than white space in it, else "Session N" (N its number in the
// drop, from 1, the sessions left out of the export counted); the same for a window's "title", else "Window N" (its place in the record).
std::string sessionHeading(const json::Value& record, std::size_t number);
// The same for a session whose name is `name` (empty when it has none).
std::string sessionHeading(std::string_view name, std::size_t number);
std::string windowHeading(const record::OutlineWindow& window, std::size_t number);
// The heading of a browser window (tab_groups.h): a window alone, its windowHeading; the parts
// of one, how many tabs with an address they hold ("9 tabs"). `number` is its place among the
// record's browser windows, from 1.
std::string browserWindowHeading(std::span<const record::OutlineWindow> parts, std::size_t number);

// How many windows (of a list of windows) and tabs (in their tab lists) the record holds.
struct WindowCount {
    std::size_t windows = 0;
    std::size_t tabs = 0;
};
WindowCount countWindows(std::span<const record::OutlineWindow> windows);

// What a tab's link shows: its title, or its address when the title is missing or empty.
std::string_view linkText(const record::OutlineTab& tab);

}  // namespace pellora::record
