// SPDX-License-Identifier: MIT
// The bookmark file importer on any UTF-8 text: it refuses with a reason or builds records,
// in time linear in the input. What it read, exported in the bookmarks style, reads back
// to records that export to the very same text, with no link left out. Duplicate tabs left
// out as records are written give what leaving them out afterwards gives.
#include "export/export_writer.h"
#include "formats/bookmarks/bookmark_file_importer.h"
#include "formats/export_styles.h"
#include "fuzz_support.h"
#include "platform/text_file.h"
#include "records_check.h"

using namespace pellora;

namespace {

import::ImportResult importText(std::string_view text, import::SessionSink& sink) {
    return import::importNamed(import::importBookmarkFile, TextBuffer(text), "fuzz", sink);
}

// Characters that HTML text cannot hold: libxml2 drops them from a link's text (written or
// as references), so an address holding one cannot come back as its link's title.
bool holdsNonCharacters(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return true;
        if (c == 0xEF && text.substr(i + 1, 2) >= "\xBF\xBE" && text.substr(i + 1, 2) <= "\xBF\xBF") return true;
    }
    return false;
}

void checkReadsBack(const std::vector<json::Value>& records) {
    const std::string exported = exporting::renderExportText(exporting::ExportStyle::Bookmarks, records);
    if (holdsNonCharacters(exported)) return;
    std::vector<json::Value> again;
    import::SessionSink sink(again);
    const import::ImportResult read = importText(exported, sink);
    fuzz::require(read.status.ok(), "our own export of what was read is refused");
    fuzz::require(read.counts.linksLeftOut == 0, "our own export of what was read leaves links out");
    fuzz::require(exporting::renderExportText(exporting::ExportStyle::Bookmarks, again) == exported,
                  "our own export reads back to records that export differently");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    if (!isValidUtf8(text)) return 0;  // the dispatcher reads only UTF-8 text as text
    std::vector<json::Value> records;
    import::SessionSink sink(records);
    const Status status = importText(text, sink).status;
    fuzz::checkStatus(status);
    for (const json::Value& record : records) fuzz::checkBuiltRecord(record);
    if (status) checkReadsBack(records);
    // Windows keep their folders' names when duplicates leave tabs out of them.
    fuzz::checkDuplicatesLeftOutAlike([&](import::SessionSink& filtered) { return importText(text, filtered).status; },
                                      select::DuplicateTabs::Titles::Own);
    return 0;
}
