// SPDX-License-Identifier: MIT
#include "import/import_dispatcher.h"

#include "import/data_url_backup_importer.h"
#include "import/property_list_importer.h"
#include "import/sessions_document_importer.h"
#include "platform/json_reader.h"
#include "platform/text_file.h"

namespace pellora::import {
namespace {

ImportResult fromStatus(const Status& status) {
    if (status) return {};
    return {ImportResult::Outcome::Refused, status.reason()};
}

ImportResult refused(std::string reason) { return {ImportResult::Outcome::Refused, std::move(reason)}; }

// The extension as the file name gives it: the text after its last ".", letter case kept.
std::string pathExtension(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

}  // namespace

ImportResult importFile(const std::filesystem::path& path, SessionSink& sink) {
    if (pathExtension(path) == "plist") return fromStatus(importPropertyList(path, sink));

    Result<TextBuffer> file = readTextFile(path);
    if (!file) return {ImportResult::Outcome::Unreadable, file.reason()};
    if (file.value().text().starts_with(kDataUrlPrefix))
        return fromStatus(importDataUrlBackup(file.value().text(), sink));

    Result<json::Value> parsed = json::parse(std::move(file).value());
    const bool native = parsed && json::isArrayOfObjects(parsed.value()) &&
                        !parsed.value().asArray()->empty();
    if (!native) return fromStatus(importParsedSessionsDocument(parsed, sink));

    json::Array& records = *parsed.value().asArray();
    for (std::size_t i = 0; i < records.size(); ++i) {
        const json::Object& record = *records[i].asObject();
        if (record.empty()) return refused("record " + std::to_string(i + 1) + " is an empty object");
        if (!records[i].find("name")) return refused("record " + std::to_string(i + 1) + " has no \"name\"");
        sink.addSessionRecord(std::move(records[i]));
    }
    return {};
}

}  // namespace pellora::import
