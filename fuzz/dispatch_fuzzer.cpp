// SPDX-License-Identifier: MIT
// The whole import of one dropped file, from the file's bytes to the export text, with the
// file named PELLORA_FUZZ_FILE_NAME (so routed as a text file or as a property list).
#include "export/export_renderer.h"
#include "export/export_style.h"
#include "fuzz_support.h"
#include "import/import_dispatcher.h"
#include "records_check.h"

using namespace pellora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::ScratchFile file(PELLORA_FUZZ_FILE_NAME);
    const std::filesystem::path& path = file.write(fuzz::asText(data, size));

    // Delivery to records, then (text style) to lines: the file is read afresh each time.
    for (int style : {exporting::kPelloraStyle, exporting::kTextStyle}) {
        import::DropCollections collections;
        const import::FixedExportStyle preference(style);
        import::SessionSink sink(collections, preference);
        const import::ImportResult result = import::importFile(path, sink);
        if (!result.imported()) fuzz::checkReason(result.reason);
        for (const json::Value& record : collections.sessions)
            fuzz::require(record.find("name") != nullptr, "a delivered record without \"name\"");

        if (style == exporting::kTextStyle) {
            fuzz::require(collections.sessions.empty(), "the text style delivered records");
            (void)exporting::renderExportText(style, collections.sessions, collections.sessionsURLS);
            continue;
        }
        fuzz::require(collections.sessionsURLS.empty(), "a record style delivered text lines");
        const std::string compact = exporting::renderPelloraStyle(collections.sessions);
        fuzz::require(json::parse(compact).ok(), "the Pellora-style export does not parse");
        (void)exporting::renderReadableJson(collections.sessions);
    }
    return 0;
}
