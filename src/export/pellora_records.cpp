// SPDX-License-Identifier: MIT
#include "export/pellora_records.h"

#include "platform/json_writer.h"

namespace pellora::exporting {
namespace {

void appendRecord(StyleRun& run, const json::Value& record) {
    run.out.push_back(run.number == 1 ? '[' : ',');
    json::appendCompact(run.out, record);
}

void closeArray(StyleRun& run) { run.out += run.number == 0 ? "[]" : "]"; }

}  // namespace

const StyleWriter kPelloraRecordsWriter{writesNothing, appendRecord, closeArray, json::compactArraySize};

}  // namespace pellora::exporting
