// SPDX-License-Identifier: MIT
// The Markdown outline importer on any UTF-8 text (the file reader refuses anything else):
// it refuses with a reason or builds well-formed records; text that can be cut gives the
// same records read in the smallest pieces as read whole; the Markdown style's export of
// what it read can be cut into pieces and reads back to the same export; and duplicate
// tabs left out as records are written give the tabs that leaving them out afterwards
// gives (a heading titles its window whatever tabs are left out, a window without one is
// titled by its count: the titles are not compared).
#include <limits>
#include <string>
#include <vector>

#include "export/export_writer.h"
#include "formats/export_styles.h"
#include "formats/markdown/markdown_outline_importer.h"
#include "formats/markdown/markdown_pieces.h"
#include "fuzz_support.h"
#include "platform/text_file.h"
#include "records_check.h"

using namespace pellora;

namespace {

struct Read {
    bool ok = false;
    std::vector<json::Value> records;
};

Read readOutline(std::string_view text, std::size_t pieceBytes) {
    Read read;
    import::SessionSink sink(read.records);
    import::ImportContext context{sink, "fuzz"};
    const Status status = import::readMarkdownOutline(text, context, pieceBytes);
    fuzz::checkStatus(status);
    read.ok = status.ok();
    return read;
}

void requireSameRecords(const Read& a, const Read& b, const char* what) {
    fuzz::require(a.ok == b.ok && a.records.size() == b.records.size(), what);
    for (std::size_t i = 0; i < a.records.size(); ++i) {
        fuzz::require(*a.records[i].find("name") == *b.records[i].find("name"), what);
        fuzz::require(fuzz::windowsWithoutUuids(a.records[i]) == fuzz::windowsWithoutUuids(b.records[i]), what);
    }
}

// The record's windows without their UUIDs and titles.
std::string tabsOf(const json::Value& record) {
    Result<json::Value> windows = json::parse(fuzz::windowsWithoutUuids(record));
    for (json::Value& window : *windows.value().asArray())
        if (json::Value* title = window.find("title")) *title = json::Value("");
    return json::writeCompact(windows.value());
}

void checkDuplicatesLeftOutAlike(std::string_view text) {
    const Read whole = readOutline(text, import::kMarkdownPieceBytes);
    select::DuplicateTabs after;
    std::vector<json::Value> expected;
    for (json::Value record : whole.records)
        if (after.leaveOutDuplicates(record, select::DuplicateTabs::Titles::Own)) expected.push_back(std::move(record));

    select::SessionFilter filter(select::SessionChoice(), true);
    std::vector<json::Value> got;
    import::SessionSink filtered(got);
    filtered.setFilter(filter);
    import::ImportContext context{filtered, "fuzz"};
    const bool ok = import::readMarkdownOutline(text, context).ok();
    fuzz::require(ok == whole.ok, "leaving duplicates out while writing changes whether the import succeeds");
    fuzz::require(filter.duplicatesLeftOut() == after.leftOut(), "a different number of duplicates left out");
    fuzz::require(expected.size() == got.size(), "a different number of records kept");
    for (std::size_t i = 0; i < expected.size(); ++i)
        fuzz::require(tabsOf(expected[i]) == tabsOf(got[i]), "a record's tabs differ");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    if (!isValidUtf8(text)) return 0;

    const Read read = readOutline(text, import::kMarkdownPieceBytes);
    for (const json::Value& record : read.records) fuzz::checkBuiltRecord(record);
    fuzz::require(read.ok != read.records.empty(), "records delivered by a refused import, or none by a good one");

    if (import::canReadInPieces(text)) {
        requireSameRecords(readOutline(text, 1), readOutline(text, std::numeric_limits<std::size_t>::max()),
                           "the text read in pieces differs from the text read whole");
    }

    if (read.ok) {
        const std::string exported = exporting::renderExportText(exporting::ExportStyle::Markdown, read.records);
        fuzz::require(import::canReadInPieces(exported), "a Markdown export would be parsed whole");
        const Read again = readOutline(exported, import::kMarkdownPieceBytes);
        fuzz::require(again.ok, "a Markdown export does not read back");
        fuzz::require(exporting::renderExportText(exporting::ExportStyle::Markdown, again.records) == exported,
                      "a Markdown export reads back to other records");
        requireSameRecords(again, readOutline(exported, 1), "an export read in pieces differs");
    }

    checkDuplicatesLeftOutAlike(text);
    return 0;
}
