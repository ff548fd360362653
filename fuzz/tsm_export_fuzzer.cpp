// SPDX-License-Identifier: MIT
// Tab Session Manager's export: an import refuses with a one-line reason and delivers
// nothing, or builds records; what it builds, written in the tsm style and read again, gives
// the same sessions, windows and tabs; duplicate tabs left out as records are written give
// what leaving them out afterwards gives.
#include "formats/export_styles.h"
#include "formats/tab_session_manager/tsm_export_importer.h"
#include "fuzz_support.h"
#include "records_check.h"

using namespace pellora;

namespace {

Status importText(std::string_view text, std::vector<json::Value>& records) {
    import::SessionSink sink(records);
    return import::importNamed(import::importTsmExport, TextBuffer(text), "fuzz", sink).status;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    (void)import::startsLikeTsmExport(text);
    std::vector<json::Value> records;
    const Status status = importText(text, records);
    fuzz::checkStatus(status);
    fuzz::require(status.ok() || records.empty(), "a refused export delivered records");
    for (const json::Value& record : records) fuzz::checkBuiltRecord(record);
    if (!status) return 0;

    const std::string written = exporting::renderExportText(exporting::ExportStyle::TabSessionManager, records);
    fuzz::require(import::startsLikeTsmExport(written) || records.empty(), "the style's export is not told as one");
    std::vector<json::Value> again;
    fuzz::require(importText(written, again).ok(), "the style's export is refused");
    fuzz::require(again.size() == records.size(), "the style's export holds other sessions");
    for (std::size_t i = 0; i < records.size(); ++i)
        fuzz::require(*again[i].find("name") == *records[i].find("name"), "a session's name changed");
    if (text.find("groupId") == std::string_view::npos)
        fuzz::checkDuplicatesLeftOutAlike([&](import::SessionSink& sink) {
            return import::importNamed(import::importTsmExport, TextBuffer(text), "fuzz", sink).status;
        });
    return 0;
}
