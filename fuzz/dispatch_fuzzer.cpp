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
    static const pellora::testing::ScratchFolder folder("fuzz");
    const std::filesystem::path path = folder.write(PELLORA_FUZZ_FILE_NAME, fuzz::asText(data, size));

    // Delivery to records, then (text style) to lines: the file is read afresh each time.
    // Records are rendered as they arrive, as pellora-convert does, and the pieces must
    // make the same text as the whole export rendered at the end.
    for (const exporting::ExportStyleInfo& info : exporting::kExportStyles) {
        const exporting::ExportStyle style = info.style;
        std::string streamed;
        exporting::ExportWriter writer(style, [&streamed](std::string_view piece) {
            streamed.append(piece);
            return Status{};
        });
        import::DropCollections all;
        import::DropCollections collections;
        const import::FixedExportStyle preference(style);
        import::SessionSink sink(collections, preference, [&](import::DropCollections& collected) {
            writer.append(collected.sessions, collected.sessionsURLS);
            for (json::Value& record : collected.sessions) all.sessions.push_back(std::move(record));
            for (std::string& line : collected.sessionsURLS) all.sessionsURLS.push_back(std::move(line));
            collected.clear();
        });
        const Status imported = import::importFile(path, sink);
        fuzz::checkStatus(imported);
        // The file is there, whatever it holds: it is refused or, not being UTF-8, unreadable.
        fuzz::require(imported || imported.kind() == ErrorKind::Refused || imported.kind() == ErrorKind::Unreadable,
                      "an import failed with a kind that no file's content gives");
        fuzz::require(writer.finish().ok(), "rendering to memory failed");
        fuzz::require(streamed == exporting::renderExportText(style, all.sessions, all.sessionsURLS),
                      "the export rendered as records arrive differs from the whole export");
        for (const json::Value& record : all.sessions)
            fuzz::require(record.find("name") != nullptr, "a delivered record without \"name\"");

        if (style == exporting::ExportStyle::Text) {
            fuzz::require(all.sessions.empty(), "the text style delivered records");
            continue;
        }
        fuzz::require(all.sessionsURLS.empty(), "a record style delivered text lines");
        if (style == exporting::ExportStyle::Pellora)
            fuzz::require(json::parse(streamed).ok(), "the Pellora-style export does not parse");
    }
    return 0;
}
