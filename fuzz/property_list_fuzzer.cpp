// SPDX-License-Identifier: MIT
// The property-list importer on any bytes, XML or binary.
#include "export/export_renderer.h"
#include "export/export_style.h"
#include "fuzz_support.h"
#include "import/property_list_importer.h"
#include "records_check.h"

using namespace pellora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::ScratchFile file("Extension.plist");
    const std::filesystem::path& path = file.write(fuzz::asText(data, size));
    import::DropCollections collections;
    const import::FixedExportStyle preference(exporting::kPelloraStyle);
    import::SessionSink sink(collections, preference);
    fuzz::checkStatus(import::importPropertyList(path, sink));
    for (const json::Value& record : collections.sessions) fuzz::checkBuiltRecord(record);
    (void)exporting::renderReadableJson(collections.sessions);
    return 0;
}
