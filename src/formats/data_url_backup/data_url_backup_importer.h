// SPDX-License-Identifier: MIT
// Data-URL backups: "data:image/png;base64," + base64 of an ASCII JSON object holding a
// "Pelloraname" marker and "data", the JSON text of the session list.
#pragma once

#include <string_view>

#include "import/session_sink.h"
#include "platform/result.h"
#include "platform/text_file.h"

namespace pellora::import {

inline constexpr std::string_view kDataUrlPrefix = "data:image/png;base64,";

// A backup starts with the prefix at its very first character, in exactly this case.
inline bool startsLikeDataUrlBackup(std::string_view text) { return text.starts_with(kDataUrlPrefix); }

Status importDataUrlBackup(std::string_view text, SessionSink& sink);

// The same for a file's text, which is let go as soon as it is decoded.
Status importDataUrlBackup(TextBuffer file, SessionSink& sink);

}  // namespace pellora::import
