// SPDX-License-Identifier: MIT
// The whole import of one dropped file, from the file's bytes to the export text, with the
// file named PELLORA_FUZZ_FILE_NAME (so routed as a text file or as a property list).
#include "export/export_writer.h"
#include "formats/export_styles.h"
#include "formats/input_shapes.h"
#include "fuzz_support.h"
#include "import/import_dispatcher.h"
#include "records_check.h"
#include "support/mozlz4_file.h"

using namespace pellora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const pellora::testing::ScratchFolder folder("fuzz");
    const std::filesystem::path path = folder.write(PELLORA_FUZZ_FILE_NAME, fuzz::asText(data, size));

    // Records are rendered as they arrive, as pellora-convert does, and the pieces must make
    // the same text as the whole export rendered at the end; the file is read afresh for
    // every style.
    for (const exporting::ExportStyleInfo& info : exporting::kExportStyles) {
        const exporting::ExportStyle style = info.style;
        std::string streamed;
        exporting::ExportWriter writer(exporting::styleWriter(style), [&streamed](std::string_view piece) {
            streamed.append(piece);
            return Status{};
        });
        std::vector<json::Value> all;
        import::SessionSink sink([&](json::Value& record) {
            writer.append(record);
            all.push_back(std::move(record));
        });
        const Status imported = import::importFile(path, sink).status;
        fuzz::checkStatus(imported);
        // The file is there, whatever it holds: it is refused or, not being UTF-8, unreadable.
        fuzz::require(imported || imported.kind() == ErrorKind::Refused || imported.kind() == ErrorKind::Unreadable,
                      "an import failed with a kind that no file's content gives");
        fuzz::require(writer.finish().ok(), "rendering to memory failed");
        // The Tab Session Manager and Chromium styles stamp the time and fresh ids: of the
        // same length in every run, other bytes.
        const bool stamped =
            style == exporting::ExportStyle::TabSessionManager || style == exporting::ExportStyle::ChromiumBookmarks;
        const std::string whole = exporting::renderExportText(style, all);
        fuzz::require(stamped ? streamed.size() == whole.size() : streamed == whole,
                      "the export rendered as records arrive differs from the whole export");
        for (const json::Value& record : all)
            fuzz::require(record.find("name") != nullptr, "a delivered record without \"name\"");
        if (style == exporting::ExportStyle::Pellora)
            fuzz::require(json::parse(streamed).ok(), "the Pellora-style export does not parse");
        if (style == exporting::ExportStyle::Firefox) {
            const Result<std::string> text = pellora::testing::openMozLz4(streamed);
            fuzz::require(text.ok() && json::parse(text.value()).ok(), "the Firefox session does not open or parse");
        }
    }
    return 0;
}
