// SPDX-License-Identifier: MIT
// The export renderers on any records (the objects of a JSON array): the Pellora style
// reads back to the same records in order; readable JSON always parses, and holds the
// same records with keys sorted and each "windows" text that holds an array nested.
#include <string>
#include <vector>

#include "export/export_writer.h"
#include "formats/export_styles.h"
#include "fuzz_support.h"
#include "platform/json_reader.h"

using namespace pellora;

namespace {

json::Value nestedWindows(const json::Value& record) {
    json::Object out;
    for (const json::Member& member : *record.asObject()) {
        if (member.key == "windows" && member.value.isString()) {
            Result<json::Value> windows = json::parse(*member.value.asString());
            if (windows && windows.value().isArray()) {
                out.push_back({member.key, windows.value()});
                continue;
            }
        }
        out.push_back(member);
    }
    return json::Value(std::move(out));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Result<json::Value> parsed = json::parse(fuzz::asText(data, size));
    if (!parsed || !parsed.value().isArray()) return 0;
    std::vector<json::Value> records;
    for (const json::Value& item : *parsed.value().asArray())
        if (item.isObject()) records.push_back(item);

    Result<json::Value> compact = json::parse(exporting::renderExportText(exporting::ExportStyle::Pellora, records));
    fuzz::require(compact.ok(), "the Pellora-style export does not parse");
    fuzz::require(compact.value() == json::Value(json::Array(records.begin(), records.end())),
                  "the Pellora-style export reads back to other records");

    const std::string readable = exporting::renderExportText(exporting::ExportStyle::ReadableJson, records);
    Result<json::Value> read = json::parse(readable);
    fuzz::require(read.ok(), "the readable JSON export does not parse");
    json::Array expected;
    for (const json::Value& record : records) expected.push_back(fuzz::sortedKeys(nestedWindows(record)));
    fuzz::require(read.value() == json::Value(std::move(expected)),
                  "the readable JSON export holds other records");
    return 0;
}
