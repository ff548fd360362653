// SPDX-License-Identifier: MIT
// Chromium's Bookmarks file: an import refuses with a one-line reason and delivers nothing,
// or builds records; what it builds, written in the chromium style, reads back to the same
// sessions and tabs; duplicate tabs left out as records are written give what leaving them
// out afterwards gives.
#include "formats/chromium_bookmarks/chromium_bookmarks_importer.h"
#include "formats/export_styles.h"
#include "fuzz_support.h"
#include "platform/json_reader.h"
#include "platform/json_writer.h"
#include "records_check.h"

using namespace pellora;

namespace {

Status importText(std::string_view text, std::vector<json::Value>& records) {
    import::SessionSink sink(records);
    return import::importNamed(import::importChromiumBookmarks, TextBuffer(text), "fuzz", sink).status;
}

// Each tab's address and title, in order: what comes back whatever the folders were named.
std::vector<std::string> tabsOf(const json::Value& record) {
    std::vector<std::string> tabs;
    const Result<json::Value> windows = json::parse(*record.find("windows")->asString());
    for (const json::Value& window : *windows.value().asArray())
        for (const json::Value& tab : *window.find("tabs")->asArray())
            tabs.push_back(json::writeCompact(*tab.find("url")) + json::writeCompact(*tab.find("title")));
    return tabs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    (void)import::startsLikeChromiumBookmarks(text);
    std::vector<json::Value> records;
    const Status status = importText(text, records);
    fuzz::checkStatus(status);
    fuzz::require(status.ok() || records.empty(), "a refused file delivered records");
    for (const json::Value& record : records) fuzz::checkBuiltRecord(record);
    if (!status) return 0;

    const std::string written = exporting::renderExportText(exporting::ExportStyle::ChromiumBookmarks, records);
    fuzz::require(import::startsLikeChromiumBookmarks(written), "the style's file is not told as one");
    std::vector<json::Value> again;
    fuzz::require(importText(written, again).ok(), "the style's file is refused");
    fuzz::require(again.size() == records.size(), "the style's file holds other sessions");
    for (std::size_t i = 0; i < records.size(); ++i)
        fuzz::require(tabsOf(again[i]) == tabsOf(records[i]), "a session's tabs changed");
    fuzz::checkDuplicatesLeftOutAlike(
        [&](import::SessionSink& sink) {
            return import::importNamed(import::importChromiumBookmarks, TextBuffer(text), "fuzz", sink).status;
        },
        select::DuplicateTabs::Titles::Own);
    return 0;
}
