// SPDX-License-Identifier: MIT
// The input shapes, and the one table that tells them apart for the dispatcher, names the
// file extensions that the app accepts and that both programs' help lists, and gives each
// shape the key that forces it (pellora-convert --from KEY). A shape lives in its format's
// folder (formats/NAME/: its importer) and is one row here.
//
// The dispatcher (import/import_dispatcher.h) looks for one input's shape in three steps:
//  1. a file whose extension, letter case kept, is claimed by a row whose extension decides
//     is that row's shape, whatever it holds;
//  2. the rows read from bytes are tried in table order on the input's first bytes;
//  3. the input is read as UTF-8 text (failing as unreadable), and the rows read as text are
//     tried on it in table order; the last of them takes any text.
// (The rows' order also orders the extensions that the app lists.)
// Steps 2 and 3 are the same for every input that step 1 leaves: a .txt, a .json, a file
// of any other name and standard input. A shape forced by its key skips all three.
//
// The four shapes the extension itself writes (the backup, the records, the sessions
// document, the property list) are told as it tells them: a text that starts with the
// backup's prefix is a backup, a JSON array a file of records, and what no row before the
// sessions document claims is refused with that importer's reason. The rows between them
// claim no text that the records' or the sessions document's importer would take.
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
#include "formats/session_buddy/session_buddy_json_importer.h"
#include "formats/session_buddy/session_buddy_text_importer.h"
#include "formats/sessions_document/sessions_document_importer.h"
#include "formats/tab_session_manager/tsm_export_importer.h"
#include "formats/toby/toby_importer.h"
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
    {"dataurl", "data-URL backup", kJsonTextExtensions, ExtensionRole::Shared,
     ReadAsText{&startsLikeDataUrlBackup, &intoSink<&importDataUrlBackup>}, "text that starts with data:image/png;base64,"},
    // Before the records: its sessions are objects with a "name" too.
    {"tsm", "Tab Session Manager export", kJsonTextExtensions, ExtensionRole::Shared,
     ReadAsText{&startsLikeTsmExport, &importTsmExport},
     "a JSON array of sessions whose \"windows\" is an object, beside \"tabsNumber\" or the like"},
    {"native", "JSON array of session records", kJsonTextExtensions, ExtensionRole::Shared,
     ReadAsText{&json::startsWithArray, &importNativeRecords}, "a non-empty JSON array of objects"},
    {"bookmarks", "bookmark file", kBookmarkFileExtensions, ExtensionRole::Decides,
     ReadFromBytes{&startsLikeBookmarkFile, &readBookmarkFile},
     "Netscape bookmark HTML: its doctype, or <DL> lists of <DT> items in its first 4 KiB"},
    {"markdown", "Markdown outline", kMarkdownExtensions, ExtensionRole::Decides,
     ReadAsText{&startsLikeMarkdownOutline, &importMarkdownOutline}, "a first line that is a # heading or a - [link] item"},
    {"csv", "CSV table", kCsvTableExtensions, ExtensionRole::Decides, ReadAsText{&startsLikeCsvTable, &importCsvTable},
     "a header row naming an address or url column, cells split by , ; or tab"},
    {"links", "link lines", kLinkLinesExtensions, ExtensionRole::Shared, ReadAsText{&startsLikeLinkLines, &importLinkLines},
     "address | title lines, the first address one a tab opens (https://, about:)"},
    {"firefox-json", "Firefox session JSON", kJsonTextExtensions, ExtensionRole::Shared,
     ReadAsText{&startsLikeFirefoxSessionJson, &importFirefoxSessionJson},
     "sessionstore.js, unwrapped: JSON with \"windows\" and \"session\""},
    {"chromium", "Chromium bookmarks file", kJsonTextExtensions, ExtensionRole::Shared,
     ReadAsText{&startsLikeChromiumBookmarks, &importChromiumBookmarks},
     "a profile's Bookmarks file, any name: JSON whose \"roots\" hold \"bookmark_bar\"",
     kChromiumBookmarksNamePatterns},
    {"sessionbuddy", "Session Buddy JSON", kJsonTextExtensions, ExtensionRole::Shared,
     ReadAsText{&startsLikeSessionBuddyJson, &importSessionBuddyJson},
     "Session Buddy's export or backup: {\"collections\": [...]}, or older sessions whose tabs hold ids"},
    {"toby", "Toby export", kJsonTextExtensions, ExtensionRole::Shared, ReadAsText{&startsLikeTobyExport, &importTobyExport},
     "Toby's JSON: {\"version\": 3, \"lists\": [...]} or version 4's \"groups\""},
    {"sessionbuddy-text", "Session Buddy text", kLinkLinesExtensions, ExtensionRole::Shared,
     ReadAsText{&startsLikeSessionBuddyText, &importSessionBuddyText},
     "a title line over its address, or names over links: pairs, named or indented groups"},
    {"document", "sessions document", kJsonTextExtensions, ExtensionRole::Shared,
     ReadAsText{&anyText, &intoSink<&importSessionsDocument>}, "any other text: JSON {\"sessions\": [...]}"},
    {"plist", "property list", kPropertyListExtensions, ExtensionRole::Decides,
     ReadFromBytes{&startsLikePropertyList, &fileIntoSink<&importPropertyList>},
     "XML or binary: its bplist00 magic, or its XML prolog and plist root"},
    {"firefox", "Firefox session store", kFirefoxSessionExtensions, ExtensionRole::Shared,
     ReadFromBytes{&startsLikeFirefoxSession, &importFirefoxSession},
     "Firefox's sessionstore.jsonlz4 and its backups, any name: the mozLz40 magic", kFirefoxSessionNamePatterns},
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
