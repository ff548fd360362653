// SPDX-License-Identifier: MIT
#include "import/data_url_backup_importer.h"

#include <algorithm>
#include <optional>
#include <string>

#include "import/import_dispatcher.h"
#include "import/session_normaliser.h"
#include "platform/base64.h"
#include "platform/json_reader.h"

namespace pellora::import {
namespace {

bool isAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

Status importDataUrlBackup(std::string_view text, SessionSink& sink) {
    if (text.starts_with(kDataUrlPrefix)) text.remove_prefix(kDataUrlPrefix.size());

    const std::optional<std::string> bytes = decodeBase64(text);
    if (!bytes)
        return Error{"the backup is not valid base64 (a character outside the alphabet, a line "
                     "break, or missing or misplaced \"=\" padding)"};
    if (!isAscii(*bytes)) return Error{"the decoded backup is not ASCII text"};

    // A text that is not JSON, or JSON that is no object, reads as an empty object.
    Result<json::Value> parsed = json::parse(*bytes);
    if (!parsed || !parsed.value().isObject())
        return Error{"the decoded backup is not a JSON object"};
    const json::Value& document = parsed.value();

    if (!document.find("Pelloraname")) return Error{"the backup has no \"Pelloraname\" marker"};
    const json::Value* data = document.find("data");
    if (!data) return Error{"the backup has no \"data\""};
    if (!data->isString()) return Error{"the backup's \"data\" is not text"};

    // "data" that is not a JSON array of objects holds no sessions: nothing to add.
    Result<json::Value> list = json::parse(*data->asString());
    if (!list || !json::isArrayOfObjects(list.value())) return {};

    const json::Array& sessions = *list.value().asArray();
    for (std::size_t s = 0; s < sessions.size(); ++s) {
        const std::string where = "session " + std::to_string(s + 1);
        const json::Value* name = sessions[s].find("name");
        if (!name) return Error{where + " has no \"name\""};
        if (!name->isString()) return Error{where + ": \"name\" is not text"};
        const std::string named = where + " (" + quotedForReason(*name->asString()) + ")";
        const json::Value* windowsValue = sessions[s].find("windows");
        if (!windowsValue) return Error{named + " has no \"windows\""};
        Result<json::Array> windows = windowsFromUrlLists(*windowsValue);
        if (!windows) return Error{named + ": " + windows.reason()};
        sink.addSessionRecord(makeSessionRecord(*name->asString(), windows.value()));
    }
    return {};
}

}  // namespace pellora::import
