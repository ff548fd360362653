// SPDX-License-Identifier: MIT
// The text export style's lines. Records are turned into lines as they are imported,
// so a text-style drop keeps no records at all.
#pragma once

#include <string>
#include <vector>

#include "platform/json_window_outline.h"

namespace pellora::exporting {

inline constexpr const char* kSessionHeader = "+++++++ Session +++++++";
inline constexpr const char* kWindowHeader = "===== Window =====";

// Appends the header, then for each of a record's windows (read with readOutline) its
// separator, its tabs' addresses and a one-line-feed element, then a two-line-feed element.
// A "windows" that is not text holding a JSON array of objects gives a session without
// windows; a window without a "tabs" array of objects, and a tab whose "url" is not text,
// are skipped.
void appendTextLines(std::span<const json::OutlineWindow> windows, std::vector<std::string>& sessionsURLS);

}  // namespace pellora::exporting
