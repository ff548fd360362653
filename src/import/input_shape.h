// SPDX-License-Identifier: MIT
// One row of the table of input shapes (formats/input_shapes.h): a shape's key and name,
// the file extensions it claims, how its content tells it, and its importer. The dispatcher
// (import_dispatcher.h) walks such a table without knowing any shape.
#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string_view>
#include <utility>
#include <variant>

#include "import/import_context.h"
#include "import/session_sink.h"
#include "platform/result.h"
#include "platform/text_file.h"

namespace pellora::import {

// How many of the input's first bytes the rows read from bytes are shown.
inline constexpr std::size_t kFirstBytes = 4096;

// A shape whose importer reads the file's bytes itself, told by the input's first bytes
// (recognises: null when only its extension tells it). Its importer refuses what is not
// in its shape with its own reason, since a shape may be forced on any input.
struct ReadFromBytes {
    bool (*recognises)(std::string_view firstBytes);
    Status (*import)(const std::filesystem::path& path, ImportContext& context);
};

// A shape read as UTF-8 text, told by the whole text, which is read once for every such
// shape and handed to the importer (recognises: null when only its extension tells it).
struct ReadAsText {
    bool (*recognises)(std::string_view text);
    Status (*import)(TextBuffer text, ImportContext& context);
};

// A text importer that needs only the sink: its sessions carry their own names.
template <Status (*importText)(TextBuffer, SessionSink&)>
Status intoSink(TextBuffer text, ImportContext& context) {
    return importText(std::move(text), context.sink);
}

// A file importer that needs only the sink.
template <Status (*importFile)(const std::filesystem::path&, SessionSink&)>
Status fileIntoSink(const std::filesystem::path& path, ImportContext& context) {
    return importFile(path, context.sink);
}

// Whether a file's extension alone decides its shape, or content tells the shape from the
// others that claim the same extension. Either way, content tells the shape of an input
// whose extension decides none.
enum class ExtensionRole { Decides, Shared };

struct InputShape {
    std::string_view key;                          // a short word that names the shape to force it (--from)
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

}  // namespace pellora::import
