// SPDX-License-Identifier: MIT
// The link-lines importer on any text: it refuses with a reason and delivers nothing, or
// builds one record. Our links export of what it read reads back to the same record and
// writes the same lines again. Duplicate tabs left out as the record is written give what
// leaving them out afterwards gives.
#include <string>
#include <vector>

#include "export/export_writer.h"
#include "formats/export_styles.h"
#include "formats/link_lines/link_lines_importer.h"
#include "fuzz_support.h"
#include "platform/text_file.h"
#include "records_check.h"

using namespace pellora;

namespace {

Status importLines(std::string_view text, import::SessionSink& sink) {
    return import::importNamed(import::importLinkLines, TextBuffer(text), "links", sink).status;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    // Only UTF-8 text reaches a text importer.
    if (!isValidUtf8(text)) return 0;
    (void)import::startsLikeLinkLines(text);
    std::vector<json::Value> records;
    import::SessionSink sink(records);
    const Status read = importLines(text, sink);
    fuzz::checkStatus(read);
    fuzz::require(records.size() == (read.ok() ? 1u : 0u), "not one record from a read, or one from a refusal");
    if (!read) return 0;
    fuzz::checkBuiltRecord(records[0]);

    const std::string lines = exporting::renderExportText(exporting::ExportStyle::Links, records);
    std::vector<json::Value> again;
    import::SessionSink readBack(again);
    fuzz::require(importLines(lines, readBack).ok() && again.size() == 1, "our links export does not read back");
    fuzz::require(fuzz::windowsWithoutUuids(again[0]) == fuzz::windowsWithoutUuids(records[0]),
                  "our links export reads back to other windows");
    fuzz::require(exporting::renderExportText(exporting::ExportStyle::Links, again) == lines,
                  "what was read back writes other lines");
    fuzz::checkDuplicatesLeftOutAlike([&](import::SessionSink& filtered) { return importLines(text, filtered); });
    return 0;
}
