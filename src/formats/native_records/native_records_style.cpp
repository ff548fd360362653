// SPDX-License-Identifier: MIT
#include "formats/native_records/native_records_style.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "platform/json_writer.h"
#include "record/tab_groups.h"

namespace pellora::exporting {
namespace {

// Texts from this length on (a large session's windows text) are written a piece at a time
// and handed on between pieces, so that the export never holds such a record twice over.
constexpr std::size_t kLongText = std::size_t{1} << 16;

bool isLongText(const json::Value& value) { return value.isString() && value.asString()->size() >= kLongText; }

void appendLongText(StyleRun& run, std::string_view text) {
    run.out += '"';
    for (std::size_t at = 0; at < text.size(); at += kLongText) {
        json::appendEscaped(run.out, text.substr(at, kLongText));
        if (run.handOnWhenFull) run.handOnWhenFull();
    }
    run.out += '"';
}

// A record whose windows hold parts of browser windows (record/tab_groups.h), with windows as
// Pellora keeps them: each part a window of its own, without the members that join them.
std::optional<json::Value> withPelloraWindows(const json::Value& record) {
    const json::Value* windows = record.find("windows");
    if (!windows || !windows->isString() || !record::mayHoldTabGroups(*windows->asString())) return std::nullopt;
    std::optional<std::string> plain = record::withoutTabGroups(*windows->asString());
    if (!plain) return std::nullopt;
    json::Value copy = record;
    *copy.find("windows") = json::Value(std::move(*plain));
    return copy;
}

void appendRecord(StyleRun& run, const json::Value& given) {
    const std::optional<json::Value> plain = withPelloraWindows(given);
    const json::Value& record = plain ? *plain : given;
    run.out.push_back(run.number == 1 ? '[' : ',');
    const json::Object* members = record.asObject();
    if (!members || std::none_of(members->begin(), members->end(), [](const json::Member& m) { return isLongText(m.value); }))
        return json::appendCompact(run.out, record);
    run.out += '{';
    for (std::size_t i = 0; i < members->size(); ++i) {
        const json::Member& member = (*members)[i];
        if (i > 0) run.out += ',';
        json::appendQuoted(run.out, member.key);
        run.out += ':';
        if (isLongText(member.value)) appendLongText(run, *member.value.asString());
        else json::appendCompact(run.out, member.value);
    }
    run.out += '}';
}

void closeArray(StyleRun& run) { run.out += run.number == 0 ? "[]" : "]"; }

}  // namespace

const StyleWriter kPelloraRecordsWriter{beginSteps<StatelessSteps<writesNothing, appendRecord, closeArray>>,
                                        json::compactArraySize};

}  // namespace pellora::exporting
