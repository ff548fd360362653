// SPDX-License-Identifier: MIT
// The shared core of the converting importers: every session they find is built into a
// record by these steps. Only what passes through here reaches a record: tab flags are
// always false, notes always empty, window UUIDs always fresh.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "import/session_sink.h"
#include "platform/json_value.h"
#include "platform/result.h"

namespace pellora::import {

// {"title", "url", "isPrivate": false, "isPinned": false, "isActive": false}; title and
// url are text or null.
json::Value makeTabRecord(json::Value title, json::Value url);

// "1 tab" for one, "N tabs" otherwise ("0 tabs", "2 tabs"). English: records are data,
// not interface text (the app translates its own texts with Qt).
std::string windowTitle(std::size_t tabCount);

// {"uuid": a fresh random upper-case UUID, "tabs": tabs, "title": windowTitle(count)}.
json::Value makeWindowRecord(json::Array tabs);

// URL-list windows: an object whose every member value is an array of texts; each member
// is one window (in file order), each text one tab with an empty title. Gives the compact
// JSON text of their window records, each as makeWindowRecord makes it, written straight
// from the lists; fails with a reason for anything else.
Result<std::string> windowsTextFromUrlLists(const json::Value& value);

// Leaves the tabs the filter refuses out of window records made by makeWindowRecord, and
// the windows they empty; a window that lost tabs is titled anew. Gives how many tabs it
// left out.
std::size_t leaveOutTabs(json::Array& windows, TabFilter& filter);

// {"name": name, "notes": "", "windows": the compact JSON text of the windows}.
SessionRecord makeSessionRecord(std::string name, const json::Array& windows);
SessionRecord makeSessionRecordFromWindowsText(std::string name, std::string windowsText);

// The record of a session whose windows are URL lists (windowsTextFromUrlLists' reason
// when they are not).
Result<SessionRecord> makeSessionRecordFromUrlLists(std::string name, const json::Value& windows);
// The same, built by the sink's plan for it: the tabs its tab filter refuses are left out,
// and so are the windows they empty; a window's title counts the tabs it kept.
Result<BuiltRecord> buildRecordFromUrlLists(std::string name, const json::Value& windows, const SessionSink& sink);

// A key or name from the input as it may appear in a one-line reason: quoted, control
// characters escaped, cut after 40 bytes (at a character boundary) with "...".
std::string quotedForReason(std::string_view text);

}  // namespace pellora::import
