// SPDX-License-Identifier: MIT
#include "formats/data_url_backup/data_url_backup_importer.h"

#include <algorithm>
#include <optional>
#include <string>

#include "import/not_json_reason.h"
#include "import/session_normaliser.h"
#include "platform/base64.h"
#include "platform/json_array_stream.h"
#include "platform/json_reader.h"

namespace pellora::import {
namespace {

bool isAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// One session's record. The session and the tab records it is built from are gone when
// it returns, before the record is delivered and rendered.
Result<BuiltRecord> sessionRecord(json::Value session, const std::string& where, const SessionSink& sink) {
    const json::Value* name = session.find("name");
    if (!name) return Error{where + " has no \"name\""};
    if (!name->isString()) return Error{where + ": \"name\" is not text"};
    const std::string named = where + " (" + quotedForReason(*name->asString()) + ")";
    const json::Value* windowsValue = session.find("windows");
    if (!windowsValue) return Error{named + " has no \"windows\""};
    Result<BuiltRecord> record = buildRecordFromUrlLists(*name->asString(), *windowsValue, sink);
    if (!record) return Error{named + ": " + record.reason()};
    return record;
}

}  // namespace

Status importDataUrlBackup(std::string_view text, SessionSink& sink) {
    return importDataUrlBackup(TextBuffer(text), sink);
}

Status importDataUrlBackup(TextBuffer file, SessionSink& sink) {
    // Decoded over the file's own text: the two are never held at once.
    const std::size_t from = file.text().starts_with(kDataUrlPrefix) ? kDataUrlPrefix.size() : 0;
    if (!decodeBase64InPlace(file, from))
        return Error{"the backup is not valid base64 (a character outside the alphabet, a line "
                     "break, or missing or misplaced \"=\" padding)"};
    if (!isAscii(file.text())) return Error{"the decoded backup is not ASCII text"};

    // "data" is parsed on its own once the backup's object has been let go: the two
    // documents are never held at once.
    std::optional<TextBuffer> data;
    {
        // A text that is not JSON, or JSON that is no object, reads as an empty object.
        Result<json::Document> parsed = json::parseDocument(std::move(file));
        if (!parsed || parsed.value().isArray()) return Error{"the decoded backup is not a JSON object"};
        const json::Document& document = parsed.value();
        if (!document.hasMember("Pelloraname")) return Error{"the backup has no \"Pelloraname\" marker"};
        if (!document.hasMember("data")) return Error{"the backup has no \"data\""};
        const std::optional<std::string_view> dataText = document.memberText("data");
        if (!dataText) return Error{"the backup's \"data\" is not text"};
        data.emplace(*dataText);
    }

    // "data" that is not a JSON array of objects holds no sessions: nothing to add.
    if (!json::startsWithArray(data->text())) return {};
    Result<json::ArrayStream> sessions = json::ArrayStream::open(std::move(*data));
    if (!sessions || !sessions.value().allObjects()) return {};

    for (std::size_t s = 0; s < sessions.value().size(); ++s) {
        Result<json::Value> read = sessions.value().next();
        if (!read) return Error{notJsonReason("the backup's \"data\"", read.reason())};
        Result<BuiltRecord> record = sessionRecord(std::move(read).value(), "session " + std::to_string(s + 1), sink);
        if (!record) return record.error();
        sink.addSessionRecord(std::move(record).value());
    }
    return {};
}

}  // namespace pellora::import
