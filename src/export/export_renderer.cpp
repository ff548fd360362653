// SPDX-License-Identifier: MIT
#include "export/export_renderer.h"

#include <algorithm>

#include "export/bookmark_file.h"
#include "export/csv_table.h"
#include "export/link_lines.h"
#include "export/markdown_outline.h"
#include "export/record_windows.h"
#include "platform/json_writer.h"

namespace pellora::exporting {
namespace {

// The record with its "windows" text replaced by the array it holds, when it holds one.
json::Value withNestedWindows(const json::Value& record) {
    const json::Object* members = record.asObject();
    if (!members) return record;
    std::optional<json::Value> windows = readWindows(record);
    if (!windows) return record;
    json::Object nested;
    nested.reserve(members->size());
    for (const json::Member& member : *members) {
        if (windows && member.key == "windows" && member.value.isString()) {
            nested.push_back(json::Member{member.key, std::move(*windows)});
            windows.reset();
        } else {
            nested.push_back(member);
        }
    }
    return json::Value(std::move(nested));
}

constexpr std::size_t kPieceSize = std::size_t{1} << 16;

}  // namespace

ExportWriter::ExportWriter(std::optional<ExportStyle> style, ExportPieceWriter write)
    : style_(style), write_(std::move(write)) {}

ExportWriter::ExportWriter(std::optional<ExportStyle> style) : style_(style) {}

void ExportWriter::append(std::span<const json::Value> sessions, std::span<const std::string> sessionsURLS) {
    if (!status_ || !style_) return;
    start();
    if (*style_ == ExportStyle::Text)
        appendLines(sessionsURLS);
    else
        appendRecords(sessions);
}

void ExportWriter::start() {
    if (started_) return;
    started_ = true;
    if (style_ == ExportStyle::Bookmarks) appendBookmarkFileStart(buffer_);
    if (style_ == ExportStyle::Csv) appendCsvHeader(buffer_);
}

void ExportWriter::appendRecords(std::span<const json::Value> sessions) {
    if (style_ == ExportStyle::Pellora && !write_)
        json::reserveOutput(buffer_, buffer_.size() + json::compactArraySize(sessions));
    for (const json::Value& record : sessions) {
        appendRecord(record);
        handOnWhenFull();
    }
}

void ExportWriter::appendRecord(const json::Value& record) {
    const std::size_t number = ++count_;
    switch (*style_) {
    case ExportStyle::Pellora:
        buffer_.push_back(number == 1 ? '[' : ',');
        json::appendCompact(buffer_, record);
        return;
    case ExportStyle::ReadableJson:
        // The pretty form of a record is a few times its compact form: grow ahead, by doubling.
        if (const json::Value* windows = record.find("windows"); windows && windows->isString()) {
            const std::size_t needed = buffer_.size() + 4 * windows->asString()->size() + 4096;
            if (needed > buffer_.capacity()) json::reserveOutput(buffer_, std::max(needed, 2 * buffer_.capacity()));
        }
        buffer_ += number == 1 ? "[\n  " : ",\n  ";
        json::appendPretty(buffer_, withNestedWindows(record), json::Slash::Plain, 1);
        return;
    case ExportStyle::Bookmarks: appendBookmarkFolder(buffer_, record, number, readOutline(record, outline_)); return;
    case ExportStyle::Markdown: appendMarkdownSession(buffer_, record, number, readOutline(record, outline_)); return;
    case ExportStyle::Links: groups_ = appendLinkGroups(buffer_, readOutline(record, outline_), groups_); return;
    case ExportStyle::Csv: appendCsvRows(buffer_, record, number, readOutline(record, outline_)); return;
    case ExportStyle::Text: return;
    }
}

void ExportWriter::appendLines(std::span<const std::string> lines) {
    if (!write_) {
        std::size_t size = buffer_.size();
        for (const std::string& line : lines) size += line.size() + 1;
        json::reserveOutput(buffer_, size);
    }
    for (const std::string& line : lines) {
        if (count_++ > 0) buffer_.push_back('\n');
        buffer_ += line;
        handOnWhenFull();
    }
}

Status ExportWriter::finish() {
    if (!status_ || !style_) return status_;
    start();
    switch (*style_) {
    case ExportStyle::Pellora: buffer_ += count_ == 0 ? "[]" : "]"; break;
    case ExportStyle::ReadableJson: buffer_ += count_ == 0 ? "[]" : "\n]"; break;
    case ExportStyle::Bookmarks: appendBookmarkFileEnd(buffer_); break;
    default: break;
    }
    if (write_ && !buffer_.empty()) handOn();
    return status_;
}

void ExportWriter::handOnWhenFull() {
    if (write_ && buffer_.size() >= kPieceSize) handOn();
}

void ExportWriter::handOn() {
    if (status_) status_ = write_(buffer_);
    buffer_.clear();
}

std::string renderExportText(std::optional<ExportStyle> style, std::span<const json::Value> sessions,
                             std::span<const std::string> sessionsURLS) {
    ExportWriter writer(style);
    writer.append(sessions, sessionsURLS);
    writer.finish();
    return std::move(writer.buffer_);
}

std::string renderPelloraStyle(std::span<const json::Value> sessions) {
    return renderExportText(ExportStyle::Pellora, sessions, {});
}

std::string renderReadableJson(std::span<const json::Value> sessions) {
    return renderExportText(ExportStyle::ReadableJson, sessions, {});
}

std::string renderTextStyle(std::span<const std::string> sessionsURLS) {
    return renderExportText(ExportStyle::Text, {}, sessionsURLS);
}

}  // namespace pellora::exporting
