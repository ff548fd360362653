// SPDX-License-Identifier: MIT
#include "import/sessions_document_importer.h"

#include "platform/json_reader.h"

namespace pellora::import {

Status importSessionsDocument(std::string_view text, SessionSink& sink) {
    Result<json::Value> parsed = json::parse(text);
    return importParsedSessionsDocument(parsed, sink);
}

Status importParsedSessionsDocument(Result<json::Value>&, SessionSink&) {
    return Error{"not supported yet"};
}

}  // namespace pellora::import
