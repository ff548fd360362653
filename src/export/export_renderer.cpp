// SPDX-License-Identifier: MIT
#include "export/export_renderer.h"

#include <algorithm>

#include "export/export_style.h"
#include "platform/json_reader.h"
#include "platform/json_writer.h"

namespace pellora::exporting {
namespace {

// The record with its "windows" text replaced by the array it holds, when it holds one.
json::Value withNestedWindows(const json::Value& record) {
    const json::Object* members = record.asObject();
    if (!members) return record;
    json::Object nested;
    nested.reserve(members->size());
    for (const json::Member& member : *members) {
        if (member.key == "windows" && member.value.isString()) {
            Result<json::Value> windows = json::parse(*member.value.asString());
            if (windows && windows.value().isArray()) {
                nested.push_back(json::Member{member.key, std::move(windows).value()});
                continue;
            }
        }
        nested.push_back(member);
    }
    return json::Value(std::move(nested));
}

constexpr std::size_t kPieceSize = std::size_t{1} << 16;

}  // namespace

ExportWriter::ExportWriter(int style, ExportPieceWriter write) : style_(style), write_(std::move(write)) {}

ExportWriter::ExportWriter(int style) : style_(style) {}

void ExportWriter::append(std::span<const json::Value> sessions, std::span<const std::string> sessionsURLS) {
    if (!status_) return;
    const bool whole = !write_;
    switch (style_) {
        case kPelloraStyle:
            if (whole) json::reserveOutput(buffer_, buffer_.size() + json::compactArraySize(sessions));
            for (const json::Value& record : sessions) {
                buffer_.push_back(count_++ == 0 ? '[' : ',');
                json::appendCompact(buffer_, record);
                handOnWhenFull();
            }
            return;
        case kReadableJson:
            for (const json::Value& record : sessions) {
                // The pretty form of a record is a few times its compact form: grow ahead, by doubling.
                if (const json::Value* windows = record.find("windows"); windows && windows->isString()) {
                    const std::size_t needed = buffer_.size() + 4 * windows->asString()->size() + 4096;
                    if (needed > buffer_.capacity())
                        json::reserveOutput(buffer_, std::max(needed, 2 * buffer_.capacity()));
                }
                buffer_ += count_++ == 0 ? "[\n  " : ",\n  ";
                json::appendPretty(buffer_, withNestedWindows(record), json::Slash::Plain, 1);
                handOnWhenFull();
            }
            return;
        case kTextStyle:
            if (whole) {
                std::size_t size = buffer_.size();
                for (const std::string& line : sessionsURLS) size += line.size() + 1;
                json::reserveOutput(buffer_, size);
            }
            for (const std::string& line : sessionsURLS) {
                if (count_++ > 0) buffer_.push_back('\n');
                buffer_ += line;
                handOnWhenFull();
            }
            return;
        default:
            return;
    }
}

Status ExportWriter::finish() {
    if (!status_) return status_;
    if (style_ == kPelloraStyle) buffer_ += count_ == 0 ? "[]" : "]";
    if (style_ == kReadableJson) buffer_ += count_ == 0 ? "[]" : "\n]";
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

std::string renderExportText(int style, std::span<const json::Value> sessions,
                             std::span<const std::string> sessionsURLS) {
    ExportWriter writer(style);
    writer.append(sessions, sessionsURLS);
    writer.finish();
    return std::move(writer.buffer_);
}

std::string renderPelloraStyle(std::span<const json::Value> sessions) {
    return renderExportText(kPelloraStyle, sessions, {});
}

std::string renderReadableJson(std::span<const json::Value> sessions) {
    return renderExportText(kReadableJson, sessions, {});
}

std::string renderTextStyle(std::span<const std::string> sessionsURLS) {
    return renderExportText(kTextStyle, {}, sessionsURLS);
}

}  // namespace pellora::exporting
