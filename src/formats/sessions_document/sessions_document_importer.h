// SPDX-License-Identifier: MIT
// JSON documents with a "sessions" list: each session a list of windows, each window a
// list of tab objects. The last resort of the dispatcher, so also the importer that
// refuses files of any other shape.
#pragma once

#include <cstddef>
#include <string_view>

#include "import/session_sink.h"
#include "platform/result.h"
#include "platform/text_file.h"

namespace pellora::import {

// Imports a sessions document from a file's text, which the importer keeps until it
// ends. The whole text is checked before the first session is delivered, and sessions
// are then built one at a time: a large document is never held whole as values.
Status importSessionsDocument(TextBuffer text, SessionSink& sink);
Status importSessionsDocument(std::string_view text, SessionSink& sink);

// Why a JSON array of `size` elements is no sessions document (the dispatcher found it
// holds no native records).
Error refuseArrayDocument(std::size_t size, bool allObjects);

}  // namespace pellora::import
