// SPDX-License-Identifier: MIT
// JSON documents with a "sessions" list: each session a list of windows, each window a
// list of tab objects. The last resort of the dispatcher, so also the importer that
// refuses files of any other shape.
#pragma once

#include <string_view>

#include "import/session_sink.h"
#include "platform/json_reader.h"
#include "platform/result.h"

namespace pellora::import {

Status importSessionsDocument(std::string_view text, SessionSink& sink);

// The same, for a text the caller has already parsed (the dispatcher parses every
// non-backup text once to recognise native records). Sessions are built as values one
// at a time, so a large document is never held whole as values.
Status importParsedSessionsDocument(Result<json::Document>& parsed, SessionSink& sink);

}  // namespace pellora::import
