// SPDX-License-Identifier: MIT
// Property lists for tests and fuzz targets: written by libplist where a real writer's
// output is wanted, and built byte by byte where a test needs what no writer would make.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <plist/plist.h>

namespace pellora::testing {

// ---- Written by libplist ---------------------------------------------------------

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

// ---- Binary property lists ("bplist00"), byte by byte, broken ones too -------------

namespace plist {

// One object: its marker and length, the references it holds, and its own bytes.
struct Object {
    Object(std::string raw) : head(std::move(raw)) {}
    Object(std::string h, std::vector<std::uint64_t> r, std::string t = {})
        : head(std::move(h)), refs(std::move(r)), tail(std::move(t)) {}
    std::string head;
    std::vector<std::uint64_t> refs;
    std::string tail;
};

inline void appendBigEndian(std::string& out, std::uint64_t value, unsigned size) {
    for (unsigned i = size; i-- > 0;) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

inline unsigned bytesFor(std::uint64_t value) {
    return value < 0x100 ? 1 : value < 0x10000 ? 2 : value < 0x100000000ull ? 4 : 8;
}

// A marker whose low nibble holds the count, or 0xF followed by an integer object.
inline std::string marker(unsigned char type, std::uint64_t count) {
    std::string out;
    if (count < 15) {
        out.push_back(static_cast<char>(type | count));
        return out;
    }
    out.push_back(static_cast<char>(type | 0xF));
    const unsigned size = bytesFor(count);
    out.push_back(static_cast<char>(0x10 | (size == 1 ? 0 : size == 2 ? 1 : size == 4 ? 2 : 3)));
    appendBigEndian(out, count, size);
    return out;
}

inline Object ascii(const std::string& text) { return {marker(0x50, text.size()), {}, text}; }
// `utf16be`: big-endian UTF-16 code units, two bytes each.
inline Object utf16(std::string utf16be) {
    std::string head = marker(0x60, utf16be.size() / 2);
    return {std::move(head), {}, std::move(utf16be)};
}
inline Object array(std::vector<std::uint64_t> refs) {
    const std::size_t n = refs.size();
    return {marker(0xA0, n), std::move(refs)};
}
inline Object dict(const std::vector<std::pair<std::uint64_t, std::uint64_t>>& members) {
    std::vector<std::uint64_t> refs;
    for (const auto& m : members) refs.push_back(m.first);
    for (const auto& m : members) refs.push_back(m.second);
    return {marker(0xD0, members.size()), std::move(refs)};
}

// Trailer fields to falsify; each left empty takes its true value.
struct Trailer {
    std::optional<unsigned> offsetSize;
    std::optional<unsigned> refSize;
    std::optional<std::uint64_t> objectCount;
    std::uint64_t root = 0;
    std::optional<std::uint64_t> tableOffset;
};

// The file: header, objects, offset table and trailer, references and offsets as narrow
// as their largest value allows.
inline std::string binary(const std::vector<Object>& objects, const Trailer& trailer = {}) {
    const unsigned refSize = bytesFor(objects.size());
    std::string out = "bplist00";
    std::vector<std::uint64_t> offsets;
    for (const Object& object : objects) {
        offsets.push_back(out.size());
        out += object.head;
        for (std::uint64_t ref : object.refs) appendBigEndian(out, ref, refSize);
        out += object.tail;
    }
    const std::uint64_t table = out.size();
    const unsigned offsetSize = bytesFor(table);
    for (std::uint64_t offset : offsets) appendBigEndian(out, offset, offsetSize);
    out.append(6, '\0');
    out.push_back(static_cast<char>(trailer.offsetSize.value_or(offsetSize)));
    out.push_back(static_cast<char>(trailer.refSize.value_or(refSize)));
    appendBigEndian(out, trailer.objectCount.value_or(objects.size()), 8);
    appendBigEndian(out, trailer.root, 8);
    appendBigEndian(out, trailer.tableOffset.value_or(table), 8);
    return out;
}

}  // namespace plist

// The same objects added one at a time, each add giving the new object's index. References
// are plain indexes, so an object may refer to one not yet added (or to itself): that is
// how a cycle is made.
class BinaryPlistBuilder {
public:
    std::uint32_t text(const std::string& ascii) { return add(plist::ascii(ascii)); }
    // A UTF-16 text of `units` copies of one code unit.
    std::uint32_t utf16Text(char16_t unit, std::size_t units) {
        std::string utf16be;
        utf16be.reserve(units * 2);
        for (std::size_t i = 0; i < units; ++i) plist::appendBigEndian(utf16be, unit, 2);
        return add(plist::utf16(std::move(utf16be)));
    }
    std::uint32_t array(const std::vector<std::uint32_t>& refs) {
        return add(plist::array(std::vector<std::uint64_t>(refs.begin(), refs.end())));
    }
    std::uint32_t dict(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& members) {
        return add(plist::dict(std::vector<std::pair<std::uint64_t, std::uint64_t>>(members.begin(), members.end())));
    }
    std::string build(std::uint32_t root) const {
        plist::Trailer trailer;
        trailer.root = root;
        return plist::binary(objects_, trailer);
    }

private:
    std::uint32_t add(plist::Object object) {
        objects_.push_back(std::move(object));
        return static_cast<std::uint32_t>(objects_.size() - 1);
    }

    std::vector<plist::Object> objects_;
};

}  // namespace pellora::testing
