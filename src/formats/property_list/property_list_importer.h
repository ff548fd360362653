// SPDX-License-Identifier: MIT
// The extension's property list (XML or binary): the first root key, in file order,
// that contains the extension's bundle identifier holds the extension's entry, whose
// "sessionData" is the session index as stored JSON text.
//
// Two layouts are read. Combined: each session of the index carries its "name" and its
// URL-list "windows". Split: the index carries the names only, and the windows of the
// session with id N stand in the entry's "sessionN" as stored JSON text. The combined
// reading comes first; the split reading runs only when it found no session at all.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "import/session_sink.h"
// The entry keeps its texts as stored JSON (unwrapStoredJson, readStoredObject).
#include "formats/property_list/stored_json.h"
#include "platform/json_value.h"
#include "platform/result.h"

namespace pellora::import {

// The bundle identifier that marks the extension's root key (a build setting).
std::string_view extensionBundleIdentifier();

struct ExtensionEntry {
    // The root key that holds the entry.
    std::string rootKey;
    // readStoredObject of the entry's "sessionData": always an object, empty when the
    // text holds no JSON object.
    json::Value sessionIndex;
    // Every member of the entry whose key begins with "session" ("sessionData" too): its
    // text, or nothing when its value is not text.
    std::map<std::string, std::optional<std::string>, std::less<>> sessionEntries;
};

// Reads the file (refusing what libplist cannot read safely: see plist_guard) and finds
// the extension's entry and its session index, or says why there is none.
Result<ExtensionEntry> readExtensionEntry(const std::filesystem::path& path);
Result<ExtensionEntry> readExtensionEntryFromBytes(std::string_view bytes);

// The combined layout, falling back to the split layout when it finds no session.
Status importPropertyList(const std::filesystem::path& path, SessionSink& sink);

// The split layout on its own (reads the file again).
Status importSplitPropertyList(const std::filesystem::path& path, SessionSink& sink);

// Whether input that has no name starts as a property list: a binary one by its "bplist00"
// magic, an XML one by its XML declaration followed by a plist root element (white space,
// comments and a document type declaration may stand between).
bool startsLikePropertyList(std::string_view firstBytes);

}  // namespace pellora::import
