// SPDX-License-Identifier: MIT
#include "formats/native_records/native_records_importer.h"

#include <string>

#include "formats/sessions_document/sessions_document_importer.h"
#include "import/not_json_reason.h"
#include "platform/json_array_stream.h"

namespace pellora::import {

Status importNativeRecords(TextBuffer text, ImportContext& context) {
    // Only a shape forced on the input hands over anything else.
    if (!json::startsWithArray(text.text())) return Error{"the file is not a JSON array of session records"};
    Result<json::ArrayStream> records = json::ArrayStream::open(std::move(text));
    if (!records) return Error{notJsonReason("the file", records.reason())};
    if (records.value().size() == 0 || !records.value().allObjects())
        return refuseArrayDocument(records.value().size(), records.value().allObjects());

    for (std::size_t i = 0; i < records.value().size(); ++i) {
        Result<json::Value> record = records.value().next();
        if (!record) return Error{notJsonReason("the file", record.reason())};
        if (record.value().asObject()->empty()) return Error{"record " + std::to_string(i + 1) + " is an empty object"};
        if (!record.value().find("name")) return Error{"record " + std::to_string(i + 1) + " has no \"name\""};
        context.sink.addSessionRecord(std::move(record).value());
        context.progress.noteBytesRead(records.value().consumed());
    }
    return {};
}

}  // namespace pellora::import
