// SPDX-License-Identifier: MIT
#include "export/export_renderer.h"

#include <algorithm>

#include "export/export_style.h"
#include "platform/json_reader.h"
#include "platform/json_writer.h"

namespace pellora::exporting {
namespace {

// The text being rendered: either built whole, or handed on to a writer whenever a
// record or line leaves a piece's worth in the buffer.
class ExportOutput {
public:
    static constexpr std::size_t kPieceSize = std::size_t{1} << 20;

    explicit ExportOutput(std::string& text) : text_(text), write_(nullptr) {}
    ExportOutput(std::string& buffer, const ExportPieceWriter& write) : text_(buffer), write_(&write) {
        buffer.reserve(kPieceSize + 64 * 1024);
    }

    std::string& text() { return text_; }
    bool streamed() const { return write_ != nullptr; }

    // False once a write has failed: nothing more is rendered.
    bool pieceDone() {
        if (!write_ || text_.size() < kPieceSize) return true;
        return handOn();
    }

    Status finish() {
        if (write_ && status_ && !text_.empty()) handOn();
        return status_;
    }

private:
    bool handOn() {
        status_ = (*write_)(text_);
        text_.clear();
        return status_.ok();
    }

    std::string& text_;
    const ExportPieceWriter* write_;
    Status status_;
};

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

void pelloraStyle(std::span<const json::Value> sessions, ExportOutput& out) {
    if (!out.streamed()) json::reserveOutput(out.text(), json::compactArraySize(sessions));
    out.text().push_back('[');
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        if (i > 0) out.text().push_back(',');
        json::appendCompact(out.text(), sessions[i]);
        if (!out.pieceDone()) return;
    }
    out.text().push_back(']');
}

void readableJson(std::span<const json::Value> sessions, ExportOutput& out) {
    std::string& text = out.text();
    if (sessions.empty()) {
        text += "[]";
        return;
    }
    text += "[\n";
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        // The pretty form of a record is a few times its compact form: grow ahead, by doubling.
        if (const json::Value* windows = sessions[i].find("windows"); windows && windows->isString()) {
            const std::size_t needed = text.size() + 4 * windows->asString()->size() + 4096;
            if (needed > text.capacity()) json::reserveOutput(text, std::max(needed, 2 * text.capacity()));
        }
        text += "  ";
        json::appendPretty(text, withNestedWindows(sessions[i]), json::Slash::Plain, 1);
        text += i + 1 < sessions.size() ? ",\n" : "\n";
        if (!out.pieceDone()) return;
    }
    text.push_back(']');
}

void textStyle(std::span<const std::string> sessionsURLS, ExportOutput& out) {
    std::string& text = out.text();
    if (!out.streamed()) {
        std::size_t size = 0;
        for (const std::string& line : sessionsURLS) size += line.size() + 1;
        json::reserveOutput(text, size);
    }
    for (std::size_t i = 0; i < sessionsURLS.size(); ++i) {
        if (i > 0) text.push_back('\n');
        text += sessionsURLS[i];
        if (!out.pieceDone()) return;
    }
}

void render(int style, std::span<const json::Value> sessions, std::span<const std::string> sessionsURLS,
            ExportOutput& out) {
    switch (style) {
        case kPelloraStyle: return pelloraStyle(sessions, out);
        case kReadableJson: return readableJson(sessions, out);
        case kTextStyle: return textStyle(sessionsURLS, out);
        default: return;
    }
}

}  // namespace

std::string renderExportText(int style, std::span<const json::Value> sessions,
                             std::span<const std::string> sessionsURLS) {
    std::string text;
    ExportOutput out(text);
    render(style, sessions, sessionsURLS, out);
    return text;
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

Status streamExportText(int style, std::span<const json::Value> sessions,
                        std::span<const std::string> sessionsURLS, const ExportPieceWriter& write) {
    std::string buffer;
    ExportOutput out(buffer, write);
    render(style, sessions, sessionsURLS, out);
    return out.finish();
}

}  // namespace pellora::exporting
