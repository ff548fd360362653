// SPDX-License-Identifier: MIT
#include "import/property_list_importer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <utility>
#include <memory>

#include <plist/plist.h>

#include "import/session_normaliser.h"
#include "platform/json_object_stream.h"
#include "platform/json_reader.h"
#include "platform/long_xml_strings.h"
#include "platform/property_list_guard.h"
#include "platform/text_file.h"

namespace pellora::import {
namespace {

constexpr std::string_view kBundleIdentifier = PELLORA_EXTENSION_BUNDLE_ID;
constexpr std::string_view kSessionPrefix = "session";

struct PlistFree {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

// libplist hands out malloc'ed C texts.
std::string takeText(char* text) {
    std::string out = text ? std::string(text) : std::string();
    std::free(text);
    return out;
}

// Calls visit(key, value) for every member of a dictionary node, in its own order,
// until visit returns false.
template <class Visit>
void forEachMember(plist_t dict, Visit visit) {
    plist_dict_iter iter = nullptr;
    plist_dict_new_iter(dict, &iter);
    if (!iter) return;
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(dict, iter, &key, &value);
        if (!value) {
            std::free(key);
            break;
        }
        if (!visit(takeText(key), value)) break;
    }
    std::free(iter);
}

// The text of a string node, valid while the node lives.
std::optional<std::string_view> stringView(plist_t node) {
    if (plist_get_node_type(node) != PLIST_STRING) return std::nullopt;
    // Not plist_get_string_val: it asserts when the text holds a NUL character.
    std::uint64_t length = 0;
    const char* text = plist_get_string_ptr(node, &length);
    return text ? std::string_view(text, static_cast<std::size_t>(length)) : std::string_view();
}

// The byte length of the UTF-8 character that starts at `at`; 1 for a stray byte.
std::size_t characterLengthAt(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3
                             : (lead >> 3) == 0x1E ? 4 : 1;
    if (length > text.size() - at) return 1;
    for (std::size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 1;
    return length;
}

// The byte length of the UTF-8 character that ends the (non-empty) text.
std::size_t lastCharacterLength(std::string_view text) {
    std::size_t start = text.size() - 1;
    while (start > 0 && text.size() - start < 4 &&
           (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
        --start;
    const std::size_t length = text.size() - start;
    return characterLengthAt(text, start) == length ? length : 1;
}

// unwrapStoredJson into `out`, which has room for text.size() bytes and may be where the
// text itself starts (or any place before it in the same buffer); the size written.
std::size_t unwrapStoredJsonInto(std::string_view text, char* out) {
    char* o = out;
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t slash = text.find('\\', from);
        const std::size_t end = slash == std::string_view::npos || slash + 1 >= text.size() ? text.size() : slash;
        std::memmove(o, text.data() + from, end - from);  // `out` may be the text's own start
        o += end - from;
        if (end == text.size()) break;
        if (text[slash + 1] == '"') {
            *o++ = '"';
            from = slash + 2;
        } else {
            *o++ = '\\';
            from = slash + 1;
        }
    }
    const std::string_view unwrapped(out, static_cast<std::size_t>(o - out));
    if (unwrapped.empty()) return 0;
    const std::size_t first = characterLengthAt(unwrapped, 0);
    if (first >= unwrapped.size()) return 0;  // a single character
    const std::size_t last = lastCharacterLength(unwrapped.substr(first));
    const std::size_t size = unwrapped.size() - first - last;
    std::memmove(out, out + first, size);
    return size;
}

// The unwrapped text in a padded buffer; empty when there is no memory for it (and then
// read as holding no JSON object).
TextBuffer unwrappedStoredJson(std::string_view text) {
    TextBuffer unwrapped = TextBuffer::ofSize(text.size());
    if (unwrapped.text().size() != text.size()) return TextBuffer();
    unwrapped.truncate(unwrapStoredJsonInto(text, unwrapped.data()));
    return unwrapped;
}

json::Value parseStoredObject(TextBuffer unwrapped) {
    Result<json::Value> parsed = json::parse(std::move(unwrapped));
    if (parsed && parsed.value().isObject()) return std::move(parsed).value();
    return json::Value(json::Object{});
}

std::string noSessionReason(const ExtensionEntry& entry) {
    if (entry.sessionIndex.asObject()->empty())
        return "the extension's \"sessionData\" holds no sessions (no JSON object after unwrapping)";
    return "no session of the extension's \"sessionData\" has both a \"name\" and \"windows\", "
           "in either layout";
}

std::string sessionLabel(const std::string& id) { return "session " + quotedForReason(id); }

// Both layouts end alike: a text name and URL-list windows make one record.
Result<SessionRecord> urlListRecord(const std::string& where, const json::Value& name,
                                    const json::Value& windowsValue) {
    if (!name.isString()) return Error{where + ": \"name\" is not text"};
    Result<SessionRecord> record = makeSessionRecordFromUrlLists(*name.asString(), windowsValue);
    if (!record) return Error{where + ": " + record.reason()};
    return record;
}

// The record of the combined layout's session `i`; none when the session lacks a "name"
// or "windows". The session is gone when it returns, before the record is delivered.
Result<std::optional<SessionRecord>> combinedSessionRecord(json::ObjectStream& index, std::size_t i) {
    const std::string where = sessionLabel(index.key(i));
    Result<json::Value> session = index.value(i);
    if (!session) return Error{where + ": " + session.reason()};
    if (!session.value().isObject()) return Error{where + " is not a JSON object"};
    const json::Value* name = session.value().find("name");
    const json::Value* windowsValue = session.value().find("windows");
    if (!name || !windowsValue) return std::optional<SessionRecord>();
    Result<SessionRecord> record = urlListRecord(where, *name, *windowsValue);
    if (!record) return record.error();
    return std::optional<SessionRecord>(std::move(record).value());
}

// The extension's entry. The file's bytes are let go once libplist has read them (but for
// the long texts read in them), and libplist's nodes before the session index is parsed.
// The combined layout passes `indexText`: it needs none of the entry's texts, and gets the
// session index there, unwrapped and unparsed (the entry's is then empty). Otherwise every
// text the split layout may need is kept and the index parsed.
Result<ExtensionEntry> readEntryFromBytes(TextBuffer bytes, TextBuffer* indexText = nullptr) {
    const plist_guard::Limits limits = plist_guard::limitsForFileOf(bytes.text().size());
    if (Status safe = plist_guard::checkPropertyList(bytes.text(), limits); !safe) return safe.error();

    std::optional<LongXmlStrings> longStrings;
    if (!plist_guard::isBinaryPropertyList(bytes.text()))
        longStrings = LongXmlStrings::extract(bytes.data(), bytes.text().size());
    const std::string_view document = longStrings ? std::string_view(longStrings->skeleton()) : bytes.text();
    plist_t rawRoot = nullptr;
    plist_from_memory(document.data(), static_cast<std::uint32_t>(document.size()), &rawRoot);
    if (longStrings) longStrings->dropSkeleton();
    else bytes = TextBuffer();
    PlistPtr root(rawRoot);
    if (!root) return Error{"the file is not a property list that can be read"};
    if (plist_get_node_type(rawRoot) != PLIST_DICT)
        return Error{"the property list's root is not a dictionary"};
    if (plist_dict_get_size(rawRoot) == 0) return Error{"the property list's root dictionary is empty"};
    // The text of a string node, valid while the node and the file's bytes live.
    auto text = [&](plist_t node) -> std::optional<std::string_view> {
        const std::optional<std::string_view> own = stringView(node);
        return own && longStrings ? std::optional<std::string_view>(longStrings->resolve(*own)) : own;
    };

    ExtensionEntry result;
    plist_t entry = nullptr;
    forEachMember(rawRoot, [&](std::string key, plist_t value) {
        if (key.find(kBundleIdentifier) == std::string::npos) return true;
        result.rootKey = std::move(key);
        entry = value;
        return false;
    });
    if (!entry)
        return Error{"no root key of the property list contains \"" + std::string(kBundleIdentifier) + "\""};
    const std::string where = "the extension's entry " + quotedForReason(result.rootKey);
    if (plist_get_node_type(entry) != PLIST_DICT) return Error{where + " is not a dictionary"};

    plist_t sessionDataNode = nullptr;
    forEachMember(entry, [&](std::string key, plist_t value) {
        if (key == "sessionData") sessionDataNode = value;  // of repeated keys, the last
        if (!indexText && key.starts_with(kSessionPrefix)) {
            const std::optional<std::string_view> stored = text(value);
            result.sessionEntries[std::move(key)] = stored ? std::optional<std::string>(*stored) : std::nullopt;
        }
        return true;
    });
    if (!sessionDataNode) return Error{where + " has no \"sessionData\""};
    const std::optional<std::string_view> sessionData = text(sessionDataNode);
    if (!sessionData) return Error{where + ": \"sessionData\" is not text"};

    TextBuffer unwrapped;
    if (longStrings && bytes.text().data() <= sessionData->data() &&
        sessionData->data() < bytes.text().data() + bytes.text().size()) {
        // A long text: unwrapped where the file's bytes begin, which become the index's text.
        bytes.truncate(unwrapStoredJsonInto(*sessionData, bytes.data()));
        unwrapped = std::move(bytes);
    } else {
        // Unwrapped straight from libplist's text, whose nodes are let go before the parse.
        unwrapped = unwrappedStoredJson(*sessionData);
    }
    root.reset();
    bytes = TextBuffer();
    if (indexText) {
        *indexText = std::move(unwrapped);
        result.sessionIndex = json::Value(json::Object{});
    } else {
        result.sessionIndex = parseStoredObject(std::move(unwrapped));
    }
    return result;
}

Result<ExtensionEntry> readEntry(const std::filesystem::path& path, TextBuffer* indexText = nullptr) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size > plist_guard::Limits{}.maxFileBytes)
        return Error{"the property list is larger than " +
                     std::to_string(plist_guard::Limits{}.maxFileBytes >> 20) + " MiB"};
    Result<TextBuffer> bytes = readFileBytes(path);
    if (!bytes) return Error{"cannot read the property list: " + bytes.reason()};
    return readEntryFromBytes(std::move(bytes).value(), indexText);
}

}  // namespace

std::string_view extensionBundleIdentifier() { return kBundleIdentifier; }

Result<ExtensionEntry> readExtensionEntryFromBytes(std::string_view bytes) {
    return readEntryFromBytes(TextBuffer(bytes));
}

Result<ExtensionEntry> readExtensionEntry(const std::filesystem::path& path) {
    return readEntry(path);
}

std::string unwrapStoredJson(std::string_view text) {
    std::string out;
    // Room for the JSON reader's padding, so that it can parse the text in place.
    out.reserve(text.size() + json::kReadPadding);
    out.resize(text.size());
    out.resize(unwrapStoredJsonInto(text, out.data()));
    return out;
}

json::Value readStoredObject(std::string_view text) { return parseStoredObject(unwrappedStoredJson(text)); }

Status importPropertyList(const std::filesystem::path& path, SessionSink& sink) {
    // The combined layout needs the session index only, and reads it one session at a
    // time; the split layout reads again.
    TextBuffer indexText;
    if (Result<ExtensionEntry> entry = readEntry(path, &indexText); !entry)
        return entry.error();
    // A text that is not JSON, or JSON that is no object, holds no session.
    std::optional<json::ObjectStream> index;
    if (json::startsWithObject(indexText.text()))
        if (Result<json::ObjectStream> opened = json::ObjectStream::open(std::move(indexText)); opened)
            index.emplace(std::move(opened).value());

    std::size_t imported = 0;
    for (std::size_t i = 0; index && i < index->size(); ++i) {
        Result<std::optional<SessionRecord>> record = combinedSessionRecord(*index, i);
        if (!record) return record.error();
        if (!record.value()) continue;
        sink.addSessionRecord(std::move(*record.value()));
        ++imported;
    }
    if (imported > 0) return {};
    index.reset();
    return importSplitPropertyList(path, sink);
}

Status importSplitPropertyList(const std::filesystem::path& path, SessionSink& sink) {
    Result<ExtensionEntry> read = readExtensionEntry(path);
    if (!read) return read.error();
    const ExtensionEntry& entry = read.value();

    std::size_t imported = 0;
    for (const json::Member& member : *entry.sessionIndex.asObject()) {
        const std::string key = std::string(kSessionPrefix) + member.key;
        const auto stored = entry.sessionEntries.find(key);
        if (stored == entry.sessionEntries.end()) continue;
        const std::string where = sessionLabel(member.key);
        if (!member.value.isObject()) return Error{where + " is not a JSON object"};
        const json::Value* name = member.value.find("name");
        if (!name) continue;
        if (!stored->second) return Error{where + ": " + quotedForReason(key) + " is not text"};
        std::optional<SessionRecord> record;
        {
            // The stored windows are gone before the record is delivered.
            const json::Value windowsDocument = readStoredObject(*stored->second);
            const json::Value* windowsValue = windowsDocument.find("windows");
            if (!windowsValue) continue;
            Result<SessionRecord> built = urlListRecord(where, *name, *windowsValue);
            if (!built) return built.error();
            record = std::move(built).value();
        }
        sink.addSessionRecord(std::move(*record));
        ++imported;
    }
    if (imported > 0) return {};
    return Error{noSessionReason(entry)};
}

}  // namespace pellora::import
