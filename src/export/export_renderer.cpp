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

}  // namespace

std::string renderPelloraStyle(std::span<const json::Value> sessions) { return json::writeCompactArray(sessions); }

std::string renderReadableJson(std::span<const json::Value> sessions) {
    if (sessions.empty()) return "[]";
    std::string out = "[\n";
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        // The pretty form of a record is a few times its compact form: grow ahead, by doubling.
        if (const json::Value* windows = sessions[i].find("windows"); windows && windows->isString()) {
            const std::size_t needed = out.size() + 4 * windows->asString()->size() + 4096;
            if (needed > out.capacity()) json::reserveOutput(out, std::max(needed, 2 * out.capacity()));
        }
        out += "  ";
        json::appendPretty(out, withNestedWindows(sessions[i]), json::Slash::Plain, 1);
        out += i + 1 < sessions.size() ? ",\n" : "\n";
    }
    out.push_back(']');
    return out;
}

std::string renderTextStyle(std::span<const std::string> sessionsURLS) {
    std::size_t size = 0;
    for (const std::string& line : sessionsURLS) size += line.size() + 1;
    std::string out;
    json::reserveOutput(out, size);
    for (std::size_t i = 0; i < sessionsURLS.size(); ++i) {
        if (i > 0) out.push_back('\n');
        out += sessionsURLS[i];
    }
    return out;
}

std::string renderExportText(int style, std::span<const json::Value> sessions,
                             std::span<const std::string> sessionsURLS) {
    switch (style) {
        case kPelloraStyle: return renderPelloraStyle(sessions);
        case kReadableJson: return renderReadableJson(sessions);
        case kTextStyle: return renderTextStyle(sessionsURLS);
        default: return {};
    }
}

}  // namespace pellora::exporting
