// SPDX-License-Identifier: MIT
// Small helpers shared by the importer tests: a collecting sink, a scratch folder,
// reading a record's windows back, base64, and property lists made with libplist.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <plist/plist.h>

#include "import/session_sink.h"
#include "scratch_folder.h"
#include "platform/json_reader.h"
#include "platform/json_value.h"

namespace pellora::import::testing {

// A sink over its own collections with a fixed export style.
struct Collector {
    explicit Collector(int style = 0) : preference(style), sink(collections, preference) {}
    Collector(const Collector&) = delete;
    Collector& operator=(const Collector&) = delete;

    const std::vector<SessionRecord>& sessions() const { return collections.sessions; }

    DropCollections collections;
    FixedExportStyle preference;
    SessionSink sink;
};

using pellora::testing::ScratchFolder;
using pellora::testing::readWhole;

// The record's "windows" text parsed back into its array (an empty array if it fails,
// together with a test failure).
inline json::Array windowsOf(const SessionRecord& record) {
    const json::Value* text = record.find("windows");
    if (!text || !text->isString()) {
        ADD_FAILURE() << "record without a \"windows\" text";
        return {};
    }
    Result<json::Value> parsed = json::parse(*text->asString());
    if (!parsed || !parsed.value().isArray()) {
        ADD_FAILURE() << "\"windows\" is not a JSON array: " << *text->asString();
        return {};
    }
    return *parsed.value().asArray();
}

// The addresses of each window of a record, as texts ("<null>" for a null address).
inline std::vector<std::vector<std::string>> addressesOf(const SessionRecord& record) {
    std::vector<std::vector<std::string>> windows;
    for (const json::Value& window : windowsOf(record)) {
        std::vector<std::string> urls;
        if (const json::Value* tabs = window.find("tabs"); tabs && tabs->isArray())
            for (const json::Value& tab : *tabs->asArray()) {
                const json::Value* url = tab.find("url");
                urls.push_back(url && url->isString() ? *url->asString() : "<null>");
            }
        windows.push_back(std::move(urls));
    }
    return windows;
}

inline std::string nameOf(const SessionRecord& record) {
    const json::Value* name = record.find("name");
    return name && name->isString() ? *name->asString() : "<not text>";
}

inline std::string encodeBase64(std::string_view bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i + 2]);
        out += {kAlphabet[v >> 18], kAlphabet[(v >> 12) & 63], kAlphabet[(v >> 6) & 63], kAlphabet[v & 63]};
    }
    if (bytes.size() - i == 1) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        out += {kAlphabet[v >> 18], kAlphabet[(v >> 12) & 63], '=', '='};
    } else if (bytes.size() - i == 2) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        out += {kAlphabet[v >> 18], kAlphabet[(v >> 12) & 63], kAlphabet[(v >> 6) & 63], '='};
    }
    return out;
}

// ---- Property lists, made with libplist ------------------------------------------

enum class PlistFormat { Xml, Binary };

inline const char* formatName(PlistFormat format) { return format == PlistFormat::Xml ? "Xml" : "Binary"; }

// An owned libplist node; copies are deep.
class PlistNode {
public:
    explicit PlistNode(plist_t node) : node_(node) {}
    PlistNode(const PlistNode& other) : node_(other.node_ ? plist_copy(other.node_) : nullptr) {}
    PlistNode(PlistNode&& other) noexcept : node_(std::exchange(other.node_, nullptr)) {}
    PlistNode& operator=(const PlistNode&) = delete;
    ~PlistNode() {
        if (node_) plist_free(node_);
    }
    // Gives the node away, e.g. to a dictionary that takes it over.
    plist_t release() { return std::exchange(node_, nullptr); }
    plist_t get() const { return node_; }

private:
    plist_t node_;
};

inline PlistNode plistText(std::string_view text) { return PlistNode(plist_new_string(std::string(text).c_str())); }

// A dictionary with the given members, in the given order.
inline PlistNode plistDict(std::vector<std::pair<std::string, PlistNode>> members) {
    plist_t dict = plist_new_dict();
    for (auto& [key, value] : members) plist_dict_set_item(dict, key.c_str(), value.release());
    return PlistNode(dict);
}

inline std::string plistBytes(const PlistNode& root, PlistFormat format) {
    char* bytes = nullptr;
    std::uint32_t length = 0;
    if (format == PlistFormat::Xml) {
        plist_to_xml(root.get(), &bytes, &length);
        std::string out(bytes, length);
        plist_to_xml_free(bytes);
        return out;
    }
    plist_to_bin(root.get(), &bytes, &length);
    std::string out(bytes, length);
    plist_to_bin_free(bytes);
    return out;
}

// Stored JSON text: the JSON with a backslash before each quotation mark, in quotes.
inline std::string storedJson(std::string_view jsonText) {
    std::string out = "\"";
    for (const char c : jsonText) {
        if (c == '"') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

// A hand-made binary property list: objects given as their encoded bytes, references and
// offsets four bytes wide, so that tests can build what no writer would.
class BinaryPlistBuilder {
public:
    // References are plain indexes, so an object may refer to one not yet added (or to
    // itself): that is how a cycle is made.
    // Returns the new object's index.
    std::uint32_t text(std::string_view ascii) {
        std::string object;
        appendMarker(object, 0x5, ascii.size());
        object += ascii;
        return add(std::move(object));
    }
    // A UTF-16 text of `units` copies of one code unit.
    std::uint32_t utf16Text(char16_t unit, std::size_t units) {
        std::string object;
        appendMarker(object, 0x6, units);
        object.reserve(object.size() + units * 2);
        for (std::size_t i = 0; i < units; ++i) appendBig(object, unit, 2);
        return add(std::move(object));
    }
    std::uint32_t array(const std::vector<std::uint32_t>& refs) {
        std::string object;
        appendMarker(object, 0xA, refs.size());
        for (const std::uint32_t ref : refs) appendBig(object, ref, 4);
        return add(std::move(object));
    }
    std::uint32_t dict(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& members) {
        std::string object;
        appendMarker(object, 0xD, members.size());
        for (const auto& member : members) appendBig(object, member.first, 4);
        for (const auto& member : members) appendBig(object, member.second, 4);
        return add(std::move(object));
    }
    std::string build(std::uint32_t root) const {
        std::string out = "bplist00";
        std::vector<std::uint64_t> offsets;
        for (const std::string& object : objects_) {
            offsets.push_back(out.size());
            out += object;
        }
        const std::uint64_t table = out.size();
        for (const std::uint64_t offset : offsets) appendBig(out, offset, 4);
        out.append(6, '\0');
        out += static_cast<char>(4);  // offset size
        out += static_cast<char>(4);  // reference size
        appendBig(out, objects_.size(), 8);
        appendBig(out, root, 8);
        appendBig(out, table, 8);
        return out;
    }

private:
    static void appendBig(std::string& out, std::uint64_t value, int width) {
        for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
    }
    static void appendMarker(std::string& out, unsigned type, std::size_t count) {
        if (count < 15) {
            out += static_cast<char>((type << 4) | count);
        } else {
            out += static_cast<char>((type << 4) | 0xF);
            out += static_cast<char>(0x12);  // a four-byte integer follows
            appendBig(out, count, 4);
        }
    }
    std::uint32_t add(std::string object) {
        objects_.push_back(std::move(object));
        return static_cast<std::uint32_t>(objects_.size() - 1);
    }

    std::vector<std::string> objects_;
};

}  // namespace pellora::import::testing
