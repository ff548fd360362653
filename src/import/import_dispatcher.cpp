// SPDX-License-Identifier: MIT
#include "import/import_dispatcher.h"

#include "import/data_url_backup_importer.h"
#include "import/not_json_reason.h"
#include "import/property_list_importer.h"
#include "import/sessions_document_importer.h"
#include "platform/json_array_stream.h"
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

void skipWhiteSpace(std::string_view& text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' || text.front() == '\n'))
        text.remove_prefix(1);
}

// Skips `open` ... `close` at the start of the text; false when the text does not start so
// or the markup does not end.
bool skipMarkup(std::string_view& text, std::string_view open, std::string_view close) {
    if (!text.starts_with(open)) return false;
    const std::size_t end = text.find(close, open.size());
    if (end == std::string_view::npos) return false;
    text.remove_prefix(end + close.size());
    return true;
}

}  // namespace

FileKind fileKindByName(const std::filesystem::path& path) {
    return pathExtension(path) == "plist" ? FileKind::PropertyList : FileKind::Text;
}

FileKind fileKindByContent(std::string_view text) {
    if (text.starts_with("bplist00")) return FileKind::PropertyList;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    skipWhiteSpace(text);
    if (!skipMarkup(text, "<?xml", "?>")) return FileKind::Text;
    for (;;) {
        skipWhiteSpace(text);
        if (text.starts_with("<!--")) {
            if (!skipMarkup(text, "<!--", "-->")) return FileKind::Text;
        } else if (text.starts_with("<!DOCTYPE")) {
            // An internal subset ends with "]>", the declaration otherwise with its first ">".
            const std::size_t bracket = text.find('[');
            const std::size_t close = text.find('>');
            if (!skipMarkup(text, "<!DOCTYPE", bracket < close ? "]>" : ">")) return FileKind::Text;
        } else {
            break;
        }
    }
    if (!text.starts_with("<plist") || text.size() < 7) return FileKind::Text;
    const char after = text[6];
    return after == '>' || after == ' ' || after == '/' || after == '\t' || after == '\r' || after == '\n'
               ? FileKind::PropertyList
               : FileKind::Text;
}

ImportResult importFile(const std::filesystem::path& path, SessionSink& sink) {
    return importFile(path, fileKindByName(path), sink);
}

ImportResult importFile(const std::filesystem::path& path, FileKind kind, SessionSink& sink) {
    if (kind == FileKind::PropertyList) return fromStatus(importPropertyList(path, sink));

    Result<TextBuffer> file = readTextFile(path);
    if (!file) return {ImportResult::Outcome::Unreadable, file.reason()};
    if (file.value().text().starts_with(kDataUrlPrefix))
        return fromStatus(importDataUrlBackup(std::move(file).value(), sink));

    if (!json::startsWithArray(file.value().text()))
        return fromStatus(importSessionsDocument(std::move(file).value(), sink));

    Result<json::ArrayStream> records = json::ArrayStream::open(std::move(file).value());
    if (!records) return refused(notJsonReason("the file", records.reason()));
    if (records.value().size() == 0 || !records.value().allObjects())
        return fromStatus(refuseArrayDocument(records.value().size(), records.value().allObjects()));

    for (std::size_t i = 0; i < records.value().size(); ++i) {
        Result<json::Value> record = records.value().next();
        if (!record) return refused(notJsonReason("the file", record.reason()));
        if (record.value().asObject()->empty()) return refused("record " + std::to_string(i + 1) + " is an empty object");
        if (!record.value().find("name")) return refused("record " + std::to_string(i + 1) + " has no \"name\"");
        sink.addSessionRecord(std::move(record).value());
    }
    return {};
}

}  // namespace pellora::import
