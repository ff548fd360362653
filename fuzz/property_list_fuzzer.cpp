// SPDX-License-Identifier: MIT
// The property-list importer on any bytes, XML or binary. Where the guard lets libplist
// read the whole file, the entry's texts must be what libplist alone reads: long XML
// texts are decoded apart from it (in fuzz builds, from 8 bytes on).
// Duplicate tabs left out as records are written give what leaving them out afterwards gives.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <plist/plist.h>

#include "export/export_writer.h"
#include "formats/export_styles.h"
#include "formats/property_list/property_list_guard.h"
#include "formats/property_list/property_list_importer.h"
#include "fuzz_support.h"
#include "records_check.h"

using namespace pellora;

namespace {

using Texts = std::map<std::string, std::optional<std::string>, std::less<>>;

// The "session..." texts of the extension's entry as libplist alone reads them (the
// first root key naming the extension; of repeated keys the last); nothing when libplist
// reads no such entry.
std::optional<Texts> libplistEntryTexts(std::string_view bytes) {
    plist_t raw = nullptr;
    plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &raw);
    const std::unique_ptr<void, void (*)(void*)> root(raw, [](void* p) { plist_free(static_cast<plist_t>(p)); });
    if (!raw || plist_get_node_type(raw) != PLIST_DICT) return std::nullopt;
    plist_t entry = nullptr;
    plist_dict_iter iter = nullptr;
    plist_dict_new_iter(raw, &iter);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(raw, iter, &key, &value);
        const bool found = value && std::string_view(key).find(import::extensionBundleIdentifier()) != std::string_view::npos;
        std::free(key);
        if (!value || found) {
            entry = value;
            break;
        }
    }
    std::free(iter);
    if (!entry || plist_get_node_type(entry) != PLIST_DICT) return std::nullopt;
    Texts texts;
    plist_dict_new_iter(entry, &iter);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(entry, iter, &key, &value);
        if (!value) {
            std::free(key);
            break;
        }
        std::uint64_t length = 0;
        const char* text = plist_get_node_type(value) == PLIST_STRING ? plist_get_string_ptr(value, &length) : nullptr;
        if (std::string_view(key).starts_with("session"))
            texts[key] = text ? std::optional<std::string>(std::string(text, length)) : std::nullopt;
        std::free(key);
    }
    std::free(iter);
    return texts;
}

void checkTextsAgainstLibplist(std::string_view bytes) {
    if (plist_guard::isBinaryPropertyList(bytes)) return;
    if (!plist_guard::checkPropertyList(bytes, plist_guard::limitsForFileOf(bytes.size()))) return;
    const Result<import::ExtensionEntry> read = import::readExtensionEntryFromBytes(bytes);
    const std::optional<Texts> expected = libplistEntryTexts(bytes);
    if (!read) {
        // Refused for what the entry holds, not for a document libplist reads.
        if (read.reason() == "the file is not a property list that can be read")
            fuzz::require(!expected, "a document libplist reads was refused");
        return;
    }
    fuzz::require(expected.has_value(), "an entry was read where libplist reads none");
    fuzz::require(read.value().sessionEntries == *expected, "the entry's texts differ from libplist's");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    checkTextsAgainstLibplist(fuzz::asText(data, size));
    static const pellora::testing::ScratchFolder folder("fuzz");
    const std::filesystem::path path = folder.write("Extension.plist", fuzz::asText(data, size));
    std::vector<json::Value> records;
    import::SessionSink sink(records);
    fuzz::checkStatus(import::importPropertyList(path, sink));
    for (const json::Value& record : records) fuzz::checkBuiltRecord(record);
    (void)exporting::renderExportText(exporting::ExportStyle::ReadableJson, records);
    fuzz::checkDuplicatesLeftOutAlike([&](import::SessionSink& sink) { return import::importPropertyList(path, sink); });
    return 0;
}
