// SPDX-License-Identifier: MIT
// Importing one dropped file: its shape is recognised from its extension, its first
// characters and its JSON shape, and every session in it is delivered to the sink.
//  - extension exactly "plist"                 -> property-list importer
//  - otherwise read as UTF-8 text (or fail as NotFound or Unreadable)
//  - text starting "data:image/png;base64,"    -> data-URL backup importer
//  - a non-empty JSON array of objects         -> native records, delivered unchanged;
//                                                 each must be non-empty and have "name"
//  - anything else                             -> sessions-document importer
// A failing file keeps what it delivered before it failed: there is no rollback. A file
// not in a shape we read is Refused; one that cannot be read at all is NotFound or
// Unreadable, with the system's description for a reason.
#pragma once

#include <filesystem>
#include <string>

#include "import/session_sink.h"
#include "platform/result.h"

namespace pellora::import {

// How a file is read: as a property list, or as UTF-8 text routed by its content.
enum class FileKind { PropertyList, Text };

// By its name: the extension exactly "plist" is a property list.
FileKind fileKindByName(const std::filesystem::path& path);
// By its first bytes, for input that has no name (standard input): a binary property list
// by its "bplist00" magic, an XML one by its XML declaration followed by a plist root
// element (white space, comments and a document type declaration may stand between).
FileKind fileKindByContent(std::string_view firstBytes);

Status importFile(const std::filesystem::path& path, SessionSink& sink);
Status importFile(const std::filesystem::path& path, FileKind kind, SessionSink& sink);

inline constexpr std::string_view kDataUrlPrefix = "data:image/png;base64,";

}  // namespace pellora::import
