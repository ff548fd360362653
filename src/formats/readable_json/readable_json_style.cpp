// SPDX-License-Identifier: MIT
#include "formats/readable_json/readable_json_style.h"

#include <algorithm>
#include <optional>

#include "platform/json_writer.h"
#include "record/record_windows.h"

namespace pellora::exporting {
namespace {

// The record with its "windows" text replaced by the array it holds, when it holds one.
json::Value withNestedWindows(const json::Value& record) {
    const json::Object* members = record.asObject();
    if (!members) return record;
    std::optional<json::Value> windows = record::readWindows(record);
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

void appendRecord(StyleRun& run, const json::Value& record) {
    // The pretty form of a record is a few times its compact form: grow ahead, by doubling.
    if (const json::Value* windows = record.find("windows"); windows && windows->isString()) {
        const std::size_t needed = run.out.size() + 4 * windows->asString()->size() + 4096;
        if (needed > run.out.capacity()) json::reserveOutput(run.out, std::max(needed, 2 * run.out.capacity()));
    }
    run.out += run.number == 1 ? "[\n  " : ",\n  ";
    json::appendPretty(run.out, withNestedWindows(record), json::Slash::Plain, 1);
}

void closeArray(StyleRun& run) { run.out += run.number == 0 ? "[]" : "\n]"; }

}  // namespace

const StyleWriter kReadableJsonWriter{beginSteps<StatelessSteps<writesNothing, appendRecord, closeArray>>};

}  // namespace pellora::exporting
