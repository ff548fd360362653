// SPDX-License-Identifier: MIT
// The input shapes, and the one table that tells them apart for the dispatcher and names the
// file extensions that the app accepts and that both programs' help lists. A shape lives in
// its format's folder (formats/NAME/: its importer) and is one row here.
//
// The dispatcher (import/import_dispatcher.h) looks for one input's shape in three steps:
//  1. a file whose extension, letter case kept, is claimed by a row whose extension decides
//     is that row's shape, whatever it holds;
//  2. the rows read from bytes are tried in table order on the input's first bytes;
//  3. the input is read as UTF-8 text (failing as unreadable), and the rows read as text are
//     tried on it in table order; the last of them takes any text.
// A row whose extension decides is tried on its content only for input that has no name
// (standard input); any other row, for every input.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <span>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "formats/bookmarks/bookmark_file_importer.h"
#include "formats/chromium_bookmarks/chromium_bookmarks_importer.h"
#include "formats/csv/csv_table_importer.h"
#include "formats/data_url_backup/data_url_backup_importer.h"
#include "formats/firefox/firefox_session_importer.h"
#include "formats/link_lines/link_lines_importer.h"
#include "formats/markdown/markdown_outline_importer.h"
#include "formats/native_records/native_records_importer.h"
#include "formats/property_list/property_list_importer.h"
#include "formats/sessions_document/sessions_document_importer.h"
#include "formats/tab_session_manager/tsm_export_importer.h"
#include "import/import_dispatcher.h"
#include "import/input_shape.h"
#include "import/session_sink.h"
#include "platform/json_array_stream.h"

namespace pellora::import {

inline constexpr std::array<std::string_view, 2> kJsonTextExtensions{"txt", "json"};
inline constexpr std::array<std::string_view, 1> kPropertyListExtensions{"plist"};
inline constexpr std::array<std::string_view, 2> kBookmarkFileExtensions{"html", "htm"};
inline constexpr std::array<std::string_view, 2> kMarkdownExtensions{"md", "markdown"};
inline constexpr std::array<std::string_view, 1> kCsvTableExtensions{"csv"};
inline constexpr std::array<std::string_view, 1> kLinkLinesExtensions{"txt"};
inline constexpr std::array<std::string_view, 2> kFirefoxSessionExtensions{"jsonlz4", "baklz4"};
inline constexpr std::array<std::string_view, 1> kFirefoxSessionNamePatterns{"upgrade.jsonlz4-*"};
// Chromium's profile file and the copy it keeps beside it (the app compares names in lower case).
inline constexpr std::array<std::string_view, 2> kChromiumBookmarksNamePatterns{"bookmarks", "bookmarks.bak"};

inline constexpr auto kInputShapes = std::to_array<InputShape>({
    {"data-URL backup", kJsonTextExtensions, ExtensionRole::Shared,
     ReadAsText{&startsLikeDataUrlBackup, &intoSink<&importDataUrlBackup>}, "text that starts with data:image/png;base64,"},
    // Before the records: its sessions are objects with a "name" too.
    {"Tab Session Manager export", kJsonTextExtensions, ExtensionRole::Shared,
     ReadAsText{&startsLikeTsmExport, &importTsmExport},
     "a JSON array of sessions whose \"windows\" is an object, beside \"tabsNumber\" or the like"},
    {"JSON array of session records", kJsonTextExtensions, ExtensionRole::Shared,
     ReadAsText{&json::startsWithArray, &importNativeRecords}, "a non-empty JSON array of objects"},
    {"bookmark file", kBookmarkFileExtensions, ExtensionRole::Decides, ReadAsText{&startsLikeBookmarkFile, &importBookmarkFile},
     "Netscape bookmark HTML, told by its extension; standard input by its doctype or <DL> lists"},
    {"Markdown outline", kMarkdownExtensions, ExtensionRole::Decides,
     ReadAsText{&startsLikeMarkdownOutline, &importMarkdownOutline},
     "told by its extension; standard input by a first # heading or - [link] line"},
    {"CSV table", kCsvTableExtensions, ExtensionRole::Decides, ReadAsText{&startsLikeCsvTable, &importCsvTable},
     "a header row naming an address or url column, then a row per tab"},
    {"link lines", kLinkLinesExtensions, ExtensionRole::Shared, ReadAsText{&startsLikeLinkLines, &importLinkLines},
     "lines of address | title, the first address with a scheme (https:)"},
    {"Chromium bookmarks file", kJsonTextExtensions, ExtensionRole::Shared,
     ReadAsText{&startsLikeChromiumBookmarks, &importChromiumBookmarks},
     "a profile's Bookmarks file, any name: JSON whose \"roots\" hold \"bookmark_bar\"",
     kChromiumBookmarksNamePatterns},
    {"sessions document", kJsonTextExtensions, ExtensionRole::Shared, ReadAsText{&anyText, &intoSink<&importSessionsDocument>},
     "any other JSON: {\"sessions\": [...]}"},
    {"property list", kPropertyListExtensions, ExtensionRole::Decides,
     ReadFromBytes{&startsLikePropertyList, &fileIntoSink<&importPropertyList>},
     "XML or binary, told by its extension; standard input by its magic or XML prolog"},
    {"Firefox session store", kFirefoxSessionExtensions, ExtensionRole::Shared,
     ReadFromBytes{&startsLikeFirefoxSession, &importFirefoxSession},
     "Firefox's sessionstore.jsonlz4 and its backups, any name: told by the mozLz40 magic",
     kFirefoxSessionNamePatterns},
});

// The MIME type of each claimed extension, as the desktop entry names the files that the app
// opens (a test holds the entry to these).
struct ExtensionMimeType {
    std::string_view extension;
    std::string_view mimeType;
};
inline constexpr auto kExtensionMimeTypes = std::to_array<ExtensionMimeType>({
    {"txt", "text/plain"},
    {"json", "application/json"},
    {"plist", "application/x-plist"},
    {"html", "text/html"},
    {"htm", "text/html"},
    {"csv", "text/csv"},
    {"md", "text/markdown"},
    {"markdown", "text/markdown"},
    {"jsonlz4", "application/x-mozilla-sessionstore"},
    {"baklz4", "application/x-mozilla-sessionstore"},
});

// Every extension that a shape claims, once, in table order: the files the app accepts.
std::vector<std::string_view> claimedExtensions(std::span<const InputShape> shapes = kInputShapes);
// Every whole-name pattern that a shape claims, once, in table order.
std::vector<std::string_view> claimedNamePatterns(std::span<const InputShape> shapes = kInputShapes);

// Imports one input over this table (import_dispatcher.h).
inline ImportResult importFile(const std::filesystem::path& path, SessionSink& sink, const ImportRequest& request = {}) {
    return importInput(path, sink, kInputShapes, request);
}

}  // namespace pellora::import
