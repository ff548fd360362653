// SPDX-License-Identifier: MIT
#include "formats/property_list/property_list_importer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <utility>
#include <memory>

#include <plist/plist.h>

#include "formats/property_list/long_xml_strings.h"
#include "formats/property_list/property_list_guard.h"
#include "formats/property_list/stored_json.h"
#include "import/session_normaliser.h"
#include "platform/json_object_stream.h"
#include "platform/json_reader.h"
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

std::string noSessionReason(const ExtensionEntry& entry) {
    if (entry.sessionIndex.asObject()->empty())
        return "the extension's \"sessionData\" holds no sessions (no JSON object after unwrapping)";
    return "no session of the extension's \"sessionData\" has both a \"name\" and \"windows\", "
           "in either layout";
}

std::string sessionLabel(const std::string& id) { return "session " + quotedForReason(id); }

// Both layouts end alike: a text name and URL-list windows make one record.
Result<BuiltRecord> urlListRecord(const std::string& where, const json::Value& name,
                                  const json::Value& windowsValue, const SessionSink& sink) {
    if (!name.isString()) return Error{where + ": \"name\" is not text"};
    Result<BuiltRecord> record = buildRecordFromUrlLists(*name.asString(), windowsValue, sink);
    if (!record) return Error{where + ": " + record.reason()};
    return record;
}

// The record of the combined layout's session `i`; none when the session lacks a "name"
// or "windows". The session is gone when it returns, before the record is delivered.
Result<std::optional<BuiltRecord>> combinedSessionRecord(json::ObjectStream& index, std::size_t i,
                                                       const SessionSink& sink) {
    const std::string where = sessionLabel(index.key(i));
    Result<json::Value> session = index.value(i);
    if (!session) return Error{where + ": " + session.reason()};
    if (!session.value().isObject()) return Error{where + " is not a JSON object"};
    const json::Value* name = session.value().find("name");
    const json::Value* windowsValue = session.value().find("windows");
    if (!name || !windowsValue) return std::optional<BuiltRecord>();
    Result<BuiltRecord> record = urlListRecord(where, *name, *windowsValue, sink);
    if (!record) return record.error();
    return std::optional<BuiltRecord>(std::move(record).value());
}

// A property list as libplist read it. An XML list's long texts stay in `bytes` (see
// LongXmlStrings); otherwise the file's bytes are let go once libplist has read them.
struct ReadList {
    TextBuffer bytes;
    std::optional<LongXmlStrings> longStrings;
    PlistPtr root;

    // The text of a string node, valid while the node and `bytes` live.
    std::optional<std::string_view> text(plist_t node) const {
        const std::optional<std::string_view> own = stringView(node);
        return own && longStrings ? std::optional<std::string_view>(longStrings->resolve(*own)) : own;
    }
};

Result<ReadList> readList(TextBuffer bytes) {
    const plist_guard::Limits limits = plist_guard::limitsForFileOf(bytes.text().size());
    if (Status safe = plist_guard::checkPropertyList(bytes.text(), limits); !safe) return safe.error();

    ReadList list;
    if (!plist_guard::isBinaryPropertyList(bytes.text()))
        list.longStrings = LongXmlStrings::extract(bytes.data(), bytes.text().size());
    const std::string_view document = list.longStrings ? std::string_view(list.longStrings->skeleton()) : bytes.text();
    plist_t rawRoot = nullptr;
    plist_from_memory(document.data(), static_cast<std::uint32_t>(document.size()), &rawRoot);
    if (list.longStrings) {
        list.longStrings->dropSkeleton();
        list.bytes = std::move(bytes);
    }
    bytes = TextBuffer();
    list.root.reset(rawRoot);
    if (!rawRoot) return Error{"the file is not a property list that can be read"};
    if (plist_get_node_type(rawRoot) != PLIST_DICT)
        return Error{"the property list's root is not a dictionary"};
    if (plist_dict_get_size(rawRoot) == 0) return Error{"the property list's root dictionary is empty"};
    return list;
}

// The extension's entry in a read property list, and its "sessionData" text.
struct FoundEntry {
    ReadList list;
    std::string rootKey;
    plist_t entry = nullptr;        // a dictionary, owned by list.root
    std::string_view sessionData;  // valid while `list` lives
};

Result<FoundEntry> findEntry(TextBuffer bytes) {
    Result<ReadList> read = readList(std::move(bytes));
    if (!read) return read.error();
    FoundEntry found{std::move(read).value(), {}, nullptr, {}};
    forEachMember(found.list.root.get(), [&](std::string key, plist_t value) {
        if (key.find(kBundleIdentifier) == std::string::npos) return true;
        found.rootKey = std::move(key);
        found.entry = value;
        return false;
    });
    if (!found.entry)
        return Error{"no root key of the property list contains \"" + std::string(kBundleIdentifier) + "\""};
    const std::string where = "the extension's entry " + quotedForReason(found.rootKey);
    if (plist_get_node_type(found.entry) != PLIST_DICT) return Error{where + " is not a dictionary"};

    plist_t sessionDataNode = nullptr;
    forEachMember(found.entry, [&](std::string key, plist_t value) {
        if (key == "sessionData") sessionDataNode = value;  // of repeated keys, the last
        return true;
    });
    if (!sessionDataNode) return Error{where + " has no \"sessionData\""};
    const std::optional<std::string_view> sessionData = found.list.text(sessionDataNode);
    if (!sessionData) return Error{where + ": \"sessionData\" is not text"};
    found.sessionData = *sessionData;
    return found;
}

// The session index's text, unwrapped; libplist's nodes and the file's bytes are gone
// when it returns, before anyone parses the index.
TextBuffer takeSessionIndexText(FoundEntry found) {
    TextBuffer& bytes = found.list.bytes;
    const std::string_view sessionData = found.sessionData;
    if (found.list.longStrings && bytes.text().data() <= sessionData.data() &&
        sessionData.data() < bytes.text().data() + bytes.text().size()) {
        // A long text: unwrapped where the file's bytes begin, which become the index's text.
        bytes.truncate(unwrapStoredJsonInto(sessionData, bytes.data()));
        return std::move(bytes);
    }
    // Unwrapped straight from libplist's text, whose nodes are let go before the parse.
    return unwrappedStoredJson(sessionData);
}

// The combined layout needs none of the entry's texts but the session index, unparsed:
// it reads the index one session at a time.
Result<TextBuffer> readCombinedIndexText(TextBuffer bytes) {
    Result<FoundEntry> found = findEntry(std::move(bytes));
    if (!found) return found.error();
    return takeSessionIndexText(std::move(found).value());
}

// The split layout keeps every text it may need, and the index parsed.
Result<ExtensionEntry> readSplitEntry(TextBuffer bytes) {
    Result<FoundEntry> found = findEntry(std::move(bytes));
    if (!found) return found.error();
    ExtensionEntry result;
    result.rootKey = found.value().rootKey;
    forEachMember(found.value().entry, [&](std::string key, plist_t value) {
        if (!key.starts_with(kSessionPrefix)) return true;
        const std::optional<std::string_view> stored = found.value().list.text(value);
        result.sessionEntries[std::move(key)] = stored ? std::optional<std::string>(*stored) : std::nullopt;
        return true;
    });
    result.sessionIndex = parseStoredObject(takeSessionIndexText(std::move(found).value()));
    return result;
}

Result<TextBuffer> readListFile(const std::filesystem::path& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size > plist_guard::Limits{}.maxFileBytes)
        return Error{"the property list is larger than " +
                     std::to_string(plist_guard::Limits{}.maxFileBytes >> 20) + " MiB"};
    Result<TextBuffer> bytes = readFileBytes(path);
    if (!bytes) return Error{"cannot read the property list: " + bytes.reason(), bytes.kind()};
    return bytes;
}

void skipWhiteSpace(std::string_view& text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' || text.front() == '\n'))
        text.remove_prefix(1);
}

// Skips `open` ... `close` at the start of the text; false when the text does not start so
// or the markup does not end.
bool skipMarkup(std::string_view& text, std::string_view open, std::string_view close) {
    if (!text.starts_with(open)) return false;
    const std::size_t end = text.find(close, open.size());
    if (end == std::string_view::npos) return false;
    text.remove_prefix(end + close.size());
    return true;
}

}  // namespace

std::string_view extensionBundleIdentifier() { return kBundleIdentifier; }

Result<ExtensionEntry> readExtensionEntryFromBytes(std::string_view bytes) {
    return readSplitEntry(TextBuffer(bytes));
}

Result<ExtensionEntry> readExtensionEntry(const std::filesystem::path& path) {
    Result<TextBuffer> bytes = readListFile(path);
    if (!bytes) return bytes.error();
    return readSplitEntry(std::move(bytes).value());
}

Status importPropertyList(const std::filesystem::path& path, SessionSink& sink) {
    // The combined layout needs the session index only, and reads it one session at a
    // time; the split layout reads again.
    Result<TextBuffer> bytes = readListFile(path);
    if (!bytes) return bytes.error();
    Result<TextBuffer> read = readCombinedIndexText(std::move(bytes).value());
    if (!read) return read.error();
    TextBuffer indexText = std::move(read).value();
    // A text that is not JSON, or JSON that is no object, holds no session.
    std::optional<json::ObjectStream> index;
    if (json::startsWithObject(indexText.text()))
        if (Result<json::ObjectStream> opened = json::ObjectStream::open(std::move(indexText)); opened)
            index.emplace(std::move(opened).value());

    std::size_t imported = 0;
    for (std::size_t i = 0; index && i < index->size(); ++i) {
        Result<std::optional<BuiltRecord>> record = combinedSessionRecord(*index, i, sink);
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
        std::optional<BuiltRecord> record;
        {
            // The stored windows are gone before the record is delivered.
            const json::Value windowsDocument = readStoredObject(*stored->second);
            const json::Value* windowsValue = windowsDocument.find("windows");
            if (!windowsValue) continue;
            Result<BuiltRecord> built = urlListRecord(where, *name, *windowsValue, sink);
            if (!built) return built.error();
            record = std::move(built).value();
        }
        sink.addSessionRecord(std::move(*record));
        ++imported;
    }
    if (imported > 0) return {};
    return Error{noSessionReason(entry)};
}

bool startsLikePropertyList(std::string_view text) {
    if (text.starts_with("bplist00")) return true;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    skipWhiteSpace(text);
    if (!skipMarkup(text, "<?xml", "?>")) return false;
    for (;;) {
        skipWhiteSpace(text);
        if (text.starts_with("<!--")) {
            if (!skipMarkup(text, "<!--", "-->")) return false;
        } else if (text.starts_with("<!DOCTYPE")) {
            // An internal subset ends with "]>", the declaration otherwise with its first ">".
            const std::size_t bracket = text.find('[');
            const std::size_t close = text.find('>');
            if (!skipMarkup(text, "<!DOCTYPE", bracket < close ? "]>" : ">")) return false;
        } else {
            break;
        }
    }
    if (!text.starts_with("<plist") || text.size() < 7) return false;
    const char after = text[6];
    return after == '>' || after == ' ' || after == '/' || after == '\t' || after == '\r' || after == '\n';
}

}  // namespace pellora::import
