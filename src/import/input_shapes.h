// SPDX-License-Identifier: MIT
// The input shapes, and the one table that tells them apart for the dispatcher and names the
// file extensions that the app accepts and that both programs' help lists. A shape is its
// own module (its importer) and one row here.
//
// The dispatcher (import_dispatcher.h) looks for one input's shape in three steps:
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

#include "import/bookmark_file_importer.h"
#include "import/csv_table_importer.h"
#include "import/data_url_backup_importer.h"
#include "import/firefox_session_importer.h"
#include "import/link_lines_importer.h"
#include "import/markdown_outline_importer.h"
#include "import/native_records_importer.h"
#include "import/property_list_importer.h"
#include "import/session_sink.h"
#include "import/sessions_document_importer.h"
#include "platform/json_array_stream.h"
#include "platform/result.h"
#include "platform/text_file.h"

namespace pellora::import {

// How many of the input's first bytes the rows read from bytes are shown.
inline constexpr std::size_t kFirstBytes = 4096;

// A shape whose importer reads the file's bytes itself, told by the input's first bytes
// (recognises: null when only its extension tells it), with the input's name as a text
// importer is given it.
struct ReadFromBytes {
    bool (*recognises)(std::string_view firstBytes);
    Status (*import)(const std::filesystem::path& path, std::string_view inputName, SessionSink& sink);
};

// A shape read as UTF-8 text, told by the whole text, which is read once for every such
// shape and handed to the importer (recognises: null when only its extension tells it),
// with the input's name for sessions named after their file: the file name without its
// extension, or "standard input".
struct ReadAsText {
    bool (*recognises)(std::string_view text);
    Status (*import)(TextBuffer text, std::string_view inputName, SessionSink& sink);
};

// A text importer whose sessions carry their own names.
template <Status (*importText)(TextBuffer, SessionSink&)>
Status ignoringName(TextBuffer text, std::string_view, SessionSink& sink) {
    return importText(std::move(text), sink);
}

// A file importer whose sessions carry their own names.
template <Status (*importFile)(const std::filesystem::path&, SessionSink&)>
Status ignoringFileName(const std::filesystem::path& path, std::string_view, SessionSink& sink) {
    return importFile(path, sink);
}

// Whether a file's extension alone decides its shape, or content tells the shape from the
// others that claim the same extension.
enum class ExtensionRole { Decides, Shared };

struct InputShape {
    std::string_view name;                         // as --help and the man page name it
    std::span<const std::string_view> extensions;  // the extensions it claims: lower case, no dot
    ExtensionRole extensionRole;
    std::variant<ReadFromBytes, ReadAsText> reading;
    std::string_view recognisedBy;                 // one line for --help: how it is told
    // Whole file names it also claims, as shell patterns, for files whose names end in no
    // extension of theirs (Firefox's upgrade.jsonlz4-<build>): the app accepts them too.
    std::span<const std::string_view> namePatterns{};
};

// The last resort among the shapes read as text.
constexpr bool anyText(std::string_view) { return true; }

inline constexpr std::array<std::string_view, 2> kJsonTextExtensions{"txt", "json"};
inline constexpr std::array<std::string_view, 1> kPropertyListExtensions{"plist"};
inline constexpr std::array<std::string_view, 2> kBookmarkFileExtensions{"html", "htm"};
inline constexpr std::array<std::string_view, 2> kMarkdownExtensions{"md", "markdown"};
inline constexpr std::array<std::string_view, 1> kCsvTableExtensions{"csv"};
inline constexpr std::array<std::string_view, 1> kLinkLinesExtensions{"txt"};
inline constexpr std::array<std::string_view, 2> kFirefoxSessionExtensions{"jsonlz4", "baklz4"};
inline constexpr std::array<std::string_view, 1> kFirefoxSessionNamePatterns{"upgrade.jsonlz4-*"};

inline constexpr auto kInputShapes = std::to_array<InputShape>({
    {"data-URL backup", kJsonTextExtensions, ExtensionRole::Shared,
     ReadAsText{&startsLikeDataUrlBackup, &ignoringName<&importDataUrlBackup>}, "text that starts with data:image/png;base64,"},
    {"JSON array of session records", kJsonTextExtensions, ExtensionRole::Shared,
     ReadAsText{&json::startsWithArray, &ignoringName<&importNativeRecords>}, "a non-empty JSON array of objects"},
    {"bookmark file", kBookmarkFileExtensions, ExtensionRole::Decides, ReadAsText{&startsLikeBookmarkFile, &importBookmarkFile},
     "Netscape bookmark HTML, told by its extension; standard input by its doctype or <DL> lists"},
    {"Markdown outline", kMarkdownExtensions, ExtensionRole::Decides,
     ReadAsText{&startsLikeMarkdownOutline, &importMarkdownOutline},
     "told by its extension; standard input by a first # heading or - [link] line"},
    {"CSV table", kCsvTableExtensions, ExtensionRole::Decides, ReadAsText{&startsLikeCsvTable, &importCsvTable},
     "a header row naming an address or url column, then a row per tab"},
    {"link lines", kLinkLinesExtensions, ExtensionRole::Shared, ReadAsText{&startsLikeLinkLines, &importLinkLines},
     "lines of address | title, the first address with a scheme (https:)"},
    {"sessions document", kJsonTextExtensions, ExtensionRole::Shared, ReadAsText{&anyText, &ignoringName<&importSessionsDocument>},
     "any other JSON: {\"sessions\": [...]}"},
    {"property list", kPropertyListExtensions, ExtensionRole::Decides,
     ReadFromBytes{&startsLikePropertyList, &ignoringFileName<&importPropertyList>},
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

}  // namespace pellora::import
