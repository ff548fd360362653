// SPDX-License-Identifier: MIT
// The export styles, and the one table that names them for the converter's --style, the
// app's buttons and their translations, the stored preference and the save dialog, and
// leads the export writer to each style's steps. A style lives in its format's folder
// (formats/NAME/) and is one row here.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "export/export_writer.h"
#include "export/style_writer.h"

#include "formats/bookmarks/bookmarks_style.h"
#include "formats/chromium_bookmarks/chromium_bookmarks_style.h"
#include "formats/csv/csv_style.h"
#include "formats/firefox/firefox_style.h"
#include "formats/link_lines/link_lines_style.h"
#include "formats/markdown/markdown_style.h"
#include "formats/native_records/native_records_style.h"
#include "formats/readable_json/readable_json_style.h"
#include "formats/tab_session_manager/tsm_style.h"
#include "formats/text/text_style.h"

namespace pellora::exporting {

// The value of each style is what the preference stores. Any other stored integer is
// tolerated: its export text is empty.
enum class ExportStyle : int {
    Pellora = 0,        // compact JSON array of the records, as Pellora re-imports it
    ReadableJson = 1,   // pretty JSON, keys sorted, windows nested as real JSON
    Text = 2,           // tab addresses between separator lines
    Bookmarks = 3,      // a Netscape bookmark file: one folder per session and per window
    Markdown = 4,       // a heading per session and window, a link per tab
    Links = 5,          // "address | title" lines, a blank line between windows
    Csv = 6,            // one row per tab, for spreadsheets
    Firefox = 7,        // a Firefox session file (sessionstore.jsonlz4): LZ4-compressed JSON
    TabSessionManager = 8,  // a JSON export that Tab Session Manager imports
    ChromiumBookmarks = 9,  // a Chromium profile's Bookmarks file
};

struct ExportStyleInfo {
    ExportStyle style;
    std::string_view name;      // the converter's --style value and the app button's identifier
    std::string_view label;     // the app button's text
    std::string_view suffix;    // what a saved export's file name ends in
    std::string_view fileType;  // what the save dialog calls such files: "Text (*.txt)"
    std::string_view summary;   // one line for --help and the button's tooltip
    const StyleWriter* writer;  // the style's steps
    bool binary = false;        // bytes that are no text: not for a terminal or a text editor
};

inline constexpr auto kExportStyles = std::to_array<ExportStyleInfo>({
    {ExportStyle::Pellora, "pellora", "Pellora", ".txt", "Text",
     "compact JSON array of session records, as Pellora re-imports it", &kPelloraRecordsWriter},
    {ExportStyle::ReadableJson, "json", "Readable JSON", ".txt", "Text",
     "readable JSON: indented, keys sorted, each session's windows nested", &kReadableJsonWriter},
    {ExportStyle::Text, "text", "Text", ".txt", "Text", "the tab addresses of every window between separator lines",
     &kTextLinesWriter},
    {ExportStyle::Bookmarks, "bookmarks", "Bookmarks", ".html", "HTML",
     "an HTML bookmark file that browsers import: a folder per session and window", &kBookmarkFileWriter},
    {ExportStyle::Markdown, "markdown", "Markdown", ".md", "Markdown",
     "Markdown: a heading per session and window, a link per tab", &kMarkdownOutlineWriter},
    {ExportStyle::Links, "links", "Link list", ".txt", "Text",
     "\"address | title\" lines, a blank line between windows", &kLinkLinesWriter},
    {ExportStyle::Csv, "csv", "CSV", ".csv", "CSV", "a CSV table for spreadsheets, one row per tab", &kCsvTableWriter},
    {ExportStyle::Firefox, "firefox", "Firefox session", ".jsonlz4", "Firefox session",
     "a Firefox session file (sessionstore.jsonlz4) for a closed Firefox profile", &kFirefoxSessionWriter,
     true},
    {ExportStyle::TabSessionManager, "tsm", "Tab Session Manager", ".json", "JSON",
     "a JSON export that the Tab Session Manager extension imports", &kTsmExportWriter},
    {ExportStyle::ChromiumBookmarks, "chromium", "Chromium bookmarks", "", "Chromium bookmarks",
     "a Bookmarks file for a closed Chromium profile: a folder per session and window", &kChromiumBookmarksWriter},
});

inline constexpr ExportStyle kDefaultExportStyle = ExportStyle::Pellora;

constexpr int storedValue(ExportStyle style) { return static_cast<int>(style); }

constexpr const ExportStyleInfo& exportStyleInfo(ExportStyle style) {
    for (const ExportStyleInfo& info : kExportStyles)
        if (info.style == style) return info;
    return kExportStyles[0];
}

// The style a stored preference value stands for; nothing for a value that no style has.
constexpr std::optional<ExportStyle> exportStyleFromStored(int value) {
    for (const ExportStyleInfo& info : kExportStyles)
        if (storedValue(info.style) == value) return info.style;
    return std::nullopt;
}

// The style of this --style value or button identifier (compared exactly).
constexpr std::optional<ExportStyle> exportStyleNamed(std::string_view name) {
    for (const ExportStyleInfo& info : kExportStyles)
        if (info.name == name) return info.style;
    return std::nullopt;
}

// The steps of a style; none for no style (a stored value that no style has).
constexpr const StyleWriter* styleWriter(std::optional<ExportStyle> style) {
    return style ? exportStyleInfo(*style).writer : nullptr;
}

// The whole export text of these records in a style (export_writer.h).
inline std::string renderExportText(std::optional<ExportStyle> style, std::span<const json::Value> records) {
    return renderExportText(styleWriter(style), records);
}

}  // namespace pellora::exporting
