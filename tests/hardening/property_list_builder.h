// SPDX-License-Identifier: MIT
// Builds binary property lists ("bplist00") byte by byte, including broken ones.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pellora::hardening::plist {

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
inline Object utf16(const std::string& utf16be) { return {marker(0x60, utf16be.size() / 2), {}, utf16be}; }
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

}  // namespace pellora::hardening::plist
