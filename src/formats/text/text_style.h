// SPDX-License-Identifier: MIT
// The text style: for each session a header line, then for each of its windows a separator
// line, its tabs' addresses one a line and two line feeds, then four more line feeds; a line
// feed stands between two sessions and none after the last.
#pragma once

#include <span>
#include <string>

#include "export/style_writer.h"
#include "record/window_outline.h"

namespace pellora::exporting {

inline constexpr const char* kSessionHeader = "+++++++ Session +++++++";
inline constexpr const char* kWindowHeader = "===== Window =====";

// Appends one session's lines, its windows read with readOutline; `first` when it opens the
// export. A "windows" that is not text holding a JSON array of objects gives the header
// alone; a window without a "tabs" array of objects, and a tab whose "url" is not text, are
// skipped.
void appendTextSession(std::string& out, std::span<const record::OutlineWindow> windows, bool first);

extern const StyleWriter kTextLinesWriter;

}  // namespace pellora::exporting
