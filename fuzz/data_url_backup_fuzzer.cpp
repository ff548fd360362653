// SPDX-License-Identifier: MIT
// The data-URL backup importer, on two layers: the input as the file's text, and the input
// as the decoded document behind the prefix and base64 (which random text rarely reaches).
// Duplicate tabs left out as records are written give what leaving them out afterwards gives.
#include "export/export_writer.h"
#include "formats/data_url_backup/data_url_backup_importer.h"
#include "formats/export_styles.h"
#include "fuzz_support.h"
#include "import/import_dispatcher.h"
#include "records_check.h"
#include "support/session_fixtures.h"

using namespace pellora;

namespace {

void importBackup(std::string_view text) {
    std::vector<json::Value> records;
    import::SessionSink sink(records);
    fuzz::checkStatus(import::importDataUrlBackup(text, sink));
    for (const json::Value& record : records) fuzz::checkBuiltRecord(record);
    for (exporting::ExportStyle style : {exporting::ExportStyle::Pellora, exporting::ExportStyle::Text})
        (void)exporting::renderExportText(style, records);
    fuzz::checkDuplicatesLeftOutAlike([&](import::SessionSink& sink) { return import::importDataUrlBackup(text, sink); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::asText(data, size);
    importBackup(bytes);
    importBackup(pellora::testing::dataUrlBackup(bytes));
    return 0;
}
