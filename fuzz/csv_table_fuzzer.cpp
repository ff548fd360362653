// SPDX-License-Identifier: MIT
// The CSV table importer on any text: it refuses with a reason or builds records, and a
// table that fails delivers nothing. The CSV style of what it read reads back to the same
// records: their export is the same text, and reading that again gives the same records
// (UUIDs aside). Duplicate tabs left out as records are written give what leaving them
// out afterwards gives.
#include <algorithm>
#include <cctype>

#include "export/export_writer.h"
#include "formats/csv/csv_cells.h"
#include "formats/csv/csv_table_importer.h"
#include "formats/export_styles.h"
#include "fuzz_support.h"
#include "platform/text_file.h"
#include "records_check.h"

using namespace pellora;

namespace {

std::vector<json::Value> importTable(std::string_view text, Status& status) {
    std::vector<json::Value> records;
    import::SessionSink sink(records);
    status = import::importNamed(import::importCsvTable, TextBuffer(text), "fuzz", sink).status;
    return records;
}

// Whether the table's windows keep titles of their own: its first row names a window column.
select::DuplicateTabs::Titles windowTitles(std::string_view text) {
    csv::CellReader reader(text);
    csv::Cell cell;
    while (reader.next(cell)) {
        const std::size_t first = cell.raw.find_first_not_of(" \t");
        std::string name(first == std::string_view::npos ? std::string_view()
                                                          : cell.raw.substr(first, cell.raw.find_last_not_of(" \t") - first + 1));
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        if (name == "window" || name == "folder") return select::DuplicateTabs::Titles::Own;
        if (cell.endsRecord) break;
    }
    return select::DuplicateTabs::Titles::Counted;
}

std::string csvOf(const std::vector<json::Value>& records) {
    return exporting::renderExportText(exporting::ExportStyle::Csv, records);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    (void)import::startsLikeCsvTable(text);
    // The dispatcher hands a text importer UTF-8 only.
    if (!isValidUtf8(text)) return 0;
    Status status;
    const std::vector<json::Value> records = importTable(text, status);
    fuzz::checkStatus(status);
    fuzz::require(status.ok() || records.empty(), "a refused table delivered records");
    for (const json::Value& record : records) fuzz::checkBuiltRecord(record);
    fuzz::checkDuplicatesLeftOutAlike(
        [&](import::SessionSink& sink) { return import::importNamed(import::importCsvTable, TextBuffer(text), "fuzz", sink).status; },
        windowTitles(text));
    if (!status) return 0;

    const std::string exported = csvOf(records);
    Status again;
    const std::vector<json::Value> readBack = importTable(exported, again);
    fuzz::require(again.ok(), "the CSV style of a table does not import");
    fuzz::require(csvOf(readBack) == exported, "the CSV style of a table reads back to other rows");
    Status third;
    const std::vector<json::Value> readAgain = importTable(exported, third);
    fuzz::require(readAgain.size() == readBack.size(), "reading one export twice gives other records");
    for (std::size_t i = 0; i < readBack.size(); ++i)
        fuzz::require(readAgain[i].find("name") && *readAgain[i].find("name") == *readBack[i].find("name") &&
                          fuzz::windowsWithoutUuids(readAgain[i]) == fuzz::windowsWithoutUuids(readBack[i]),
                      "reading one export twice gives other records");
    return 0;
}
