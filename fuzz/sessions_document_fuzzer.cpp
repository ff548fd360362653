// SPDX-License-Identifier: MIT
// The sessions-document importer on any text: it refuses with a reason or builds records.
#include "export/export_renderer.h"
#include "export/export_style.h"
#include "fuzz_support.h"
#include "import/sessions_document_importer.h"
#include "records_check.h"

using namespace pellora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    for (int style : {exporting::kPelloraStyle, exporting::kTextStyle}) {
        import::DropCollections collections;
        const import::FixedExportStyle preference(style);
        import::SessionSink sink(collections, preference);
        fuzz::checkStatus(import::importSessionsDocument(text, sink));
        for (const json::Value& record : collections.sessions) fuzz::checkBuiltRecord(record);
        (void)exporting::renderExportText(style, collections.sessions, collections.sessionsURLS);
    }
    return 0;
}
