// SPDX-License-Identifier: MIT
// Whatever a file imports to, its Pellora-style export imports again to the same records.
#include "export/export_writer.h"
#include "formats/export_styles.h"
#include "formats/input_shapes.h"
#include "fuzz_support.h"
#include "import/import_dispatcher.h"

using namespace pellora;

namespace {

std::vector<json::Value> importRecords(const std::filesystem::path& path, bool& imported) {
    std::vector<json::Value> records;
    import::SessionSink sink(records);
    imported = import::importFile(path, sink).status.ok();
    return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const pellora::testing::ScratchFolder folder("fuzz");

    bool imported = false;
    const std::vector<json::Value> records = importRecords(folder.write("input.json", fuzz::asText(data, size)), imported);
    if (records.empty()) return 0;  // nothing to export (a file may fail after delivering some)

    const std::string text = exporting::renderExportText(exporting::ExportStyle::Pellora, records);
    bool again = false;
    const std::vector<json::Value> reimported = importRecords(folder.write("export.json", text), again);
    fuzz::require(again, "a Pellora-style export does not import");
    fuzz::require(reimported == records, "a Pellora-style export imports to other records");
    return 0;
}
