// SPDX-License-Identifier: MIT
#include "platform/json_writer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/large_memory.h"

namespace pellora::json {
namespace {

// The bytes an escape adds beyond the character itself (the slash counted as escaped).
constexpr std::array<unsigned char, 256> kEscapeExtra = [] {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 0x20; ++c) table[c] = 5;  // \u00XX
    for (unsigned char c : {'"', '\\', '/', '\b', '\f', '\n', '\r', '\t'}) table[c] = 1;
    return table;
}();

// Writes the \u00XX escape of the control character `c` at `w`; gives the end of it.
char* writeUnicodeEscape(char* w, unsigned char c) {
    static constexpr char kHex[] = "0123456789abcdef";
    const char escape[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
    std::memcpy(w, escape, sizeof escape);
    return w + sizeof escape;
}

// How a byte is written inside a quoted text: itself, or a backslash and one character.
// The other control characters have length 0: they are written as \u00XX.
struct ByteEscape {
    char first;
    char second;
    unsigned char length;
};

constexpr std::array<ByteEscape, 256> byteEscapes(Slash slash) {
    std::array<ByteEscape, 256> table{};
    for (int c = 0; c < 256; ++c) table[c] = {static_cast<char>(c), '\0', 1};
    for (int c = 0; c < 0x20; ++c) table[c].length = 0;
    const std::pair<unsigned char, char> shortEscapes[] = {
        {'"', '"'}, {'\\', '\\'}, {'\b', 'b'}, {'\f', 'f'}, {'\n', 'n'}, {'\r', 'r'}, {'\t', 't'}};
    for (const auto& [c, letter] : shortEscapes) table[c] = {'\\', letter, 2};
    if (slash == Slash::Escaped) table['/'] = {'\\', '/', 2};
    return table;
}

constexpr std::array<ByteEscape, 256> kPlainSlashEscapes = byteEscapes(Slash::Plain);
constexpr std::array<ByteEscape, 256> kEscapedSlashEscapes = byteEscapes(Slash::Escaped);

// Eight bytes at a time: true when any of them needs an escape (a control character, a
// quote, a backslash, or a slash unless slashes are plain).
inline bool wordNeedsEscape(std::uint64_t word, Slash slash) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighs = 0x8080808080808080ull;
    const auto hasZero = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
    std::uint64_t found = (word - kOnes * 0x20) & ~word & kHighs;  // a byte below 0x20
    found |= hasZero(word ^ (kOnes * '"')) | hasZero(word ^ (kOnes * '\\'));
    if (slash == Slash::Escaped) found |= hasZero(word ^ (kOnes * '/'));
    return found != 0;
}

void appendIndent(std::string& out, int depth) { out.append(static_cast<std::size_t>(depth) * 2, ' '); }

// An object's members in ascending key order; small objects need no allocation.
class SortedMembers {
public:
    explicit SortedMembers(const Object& members) {
        if (members.size() > kInline) {
            heap_.reserve(members.size());
            for (const Member& m : members) heap_.push_back(&m);
            begin_ = heap_.data();
        } else {
            for (std::size_t i = 0; i < members.size(); ++i) inline_[i] = &members[i];
            begin_ = inline_.data();
        }
        end_ = begin_ + members.size();
        auto byKey = [](const Member* a, const Member* b) { return a->key < b->key; };
        if (!std::is_sorted(begin_, end_, byKey)) std::sort(begin_, end_, byKey);
    }
    const Member* const* begin() const { return begin_; }
    std::size_t size() const { return static_cast<std::size_t>(end_ - begin_); }
    const Member* operator[](std::size_t i) const { return begin_[i]; }

private:
    static constexpr std::size_t kInline = 16;
    std::array<const Member*, kInline> inline_{};
    std::vector<const Member*> heap_;
    const Member** begin_ = nullptr;
    const Member** end_ = nullptr;
};

}  // namespace

namespace {

template <bool kQuoted>
void appendText(std::string& out, std::string_view text, Slash slash) {
    // Written through a small buffer: texts inside texts escape every few bytes, and one
    // append per escape would cost more than the escaping.
    char buffer[4096];
    char* const limit = buffer + sizeof buffer - 8 * 6;  // room for one word of escapes
    char* w = buffer;
    if constexpr (kQuoted) *w++ = '"';
    const std::array<ByteEscape, 256>& escapes = slash == Slash::Escaped ? kEscapedSlashEscapes : kPlainSlashEscapes;
    const char* data = text.data();
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        if (w >= limit) {
            out.append(buffer, static_cast<std::size_t>(w - buffer));
            w = buffer;
        }
        const std::size_t stop = std::min(size, i + 8);
        if (stop - i == 8) {
            std::uint64_t word;
            std::memcpy(&word, data + i, sizeof word);
            if (!wordNeedsEscape(word, slash)) {
                std::memcpy(w, &word, sizeof word);
                w += 8;
                i += 8;
                continue;
            }
        }
        // Texts inside texts escape every few bytes: both characters are stored whatever
        // the length, so that only the rare \u00XX escapes branch.
        for (; i < stop; ++i) {
            const auto c = static_cast<unsigned char>(data[i]);
            const ByteEscape& escape = escapes[c];
            if (escape.length == 0) {
                w = writeUnicodeEscape(w, c);
                continue;
            }
            w[0] = escape.first;
            w[1] = escape.second;
            w += escape.length;
        }
    }
    if constexpr (kQuoted) *w++ = '"';
    out.append(buffer, static_cast<std::size_t>(w - buffer));
}

}  // namespace

void appendQuoted(std::string& out, std::string_view text, Slash slash) { appendText<true>(out, text, slash); }

void appendEscaped(std::string& out, std::string_view text, Slash slash) { appendText<false>(out, text, slash); }

std::size_t quotedSize(std::string_view text, Slash slash) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kLows = 0x7F7F7F7F7F7F7F7Full;
    constexpr std::uint64_t kHighs = 0x8080808080808080ull;
    // The high bit of every zero byte of `v`, and of no other (no borrow crosses bytes).
    const auto zeroBytes = [](std::uint64_t v) { return ~(((v & kLows) + kLows) | v | kLows); };
    const char* data = text.data();
    std::size_t size = text.size() + 2;
    std::size_t i = 0;
    while (i < text.size()) {
        if (i + 8 <= text.size()) {
            std::uint64_t word;
            std::memcpy(&word, data + i, sizeof word);
            // Without control characters, each quote, backslash (and escaped slash) adds one.
            if (((word - kOnes * 0x20) & ~word & kHighs) == 0) {
                std::uint64_t found = zeroBytes(word ^ (kOnes * '"')) | zeroBytes(word ^ (kOnes * '\\'));
                if (slash == Slash::Escaped) found |= zeroBytes(word ^ (kOnes * '/'));
                // One high bit per match: a multiply adds them up (no popcount instruction is
                // assumed of the target).
                size += static_cast<std::size_t>(((found >> 7) * kOnes) >> 56);
                i += 8;
                continue;
            }
        }
        for (const std::size_t stop = std::min(text.size(), i + 8); i < stop; ++i) {
            const auto c = static_cast<unsigned char>(data[i]);
            if (c != '/' || slash == Slash::Escaped) size += kEscapeExtra[c];
        }
    }
    return size;
}

std::size_t compactSize(const Value& value) {
    switch (value.kind()) {
        case Value::Kind::Null: return 4;
        case Value::Kind::Boolean: return *value.asBool() ? 4 : 5;
        case Value::Kind::Number: return value.asNumber()->text.size();
        case Value::Kind::String: return quotedSize(*value.asString());
        case Value::Kind::Array: return compactArraySize(*value.asArray());
        case Value::Kind::Object: {
            const Object& members = *value.asObject();
            std::size_t size = 2 + (members.empty() ? 0 : members.size() - 1);
            for (const Member& member : members) size += quotedSize(member.key) + 1 + compactSize(member.value);
            return size;
        }
    }
    return 0;
}

void reserveOutput(std::string& out, std::size_t size) {
    if (size <= out.capacity()) return;
    if (size < kHugePagesFrom) {
        out.reserve(size);
        return;
    }
    // A fresh buffer, advised before anything is written to it, then the text so far.
    std::string bigger;
    bigger.reserve(size);
    adviseHugePages(bigger.data(), bigger.capacity());
    bigger.append(out);
    out.swap(bigger);
}

namespace {

void appendCompactArray(std::string& out, std::span<const Value> items) {
    out.push_back('[');
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out.push_back(',');
        appendCompact(out, items[i]);
    }
    out.push_back(']');
}

}  // namespace

std::size_t compactArraySize(std::span<const Value> items) {
    std::size_t size = 2 + (items.empty() ? 0 : items.size() - 1);
    for (const Value& item : items) size += compactSize(item);
    return size;
}

std::string writeCompactArray(std::span<const Value> items) {
    std::string out;
    reserveOutput(out, compactArraySize(items));
    appendCompactArray(out, items);
    return out;
}

void appendCompact(std::string& out, const Value& value) {
    switch (value.kind()) {
        case Value::Kind::Null: out += "null"; return;
        case Value::Kind::Boolean: out += *value.asBool() ? "true" : "false"; return;
        case Value::Kind::Number: out += value.asNumber()->text; return;
        case Value::Kind::String: appendQuoted(out, *value.asString()); return;
        case Value::Kind::Array: appendCompactArray(out, *value.asArray()); return;
        case Value::Kind::Object: {
            out.push_back('{');
            bool first = true;
            for (const Member& member : *value.asObject()) {
                if (!first) out.push_back(',');
                first = false;
                appendQuoted(out, member.key);
                out.push_back(':');
                appendCompact(out, member.value);
            }
            out.push_back('}');
            return;
        }
    }
}

std::string writeCompact(const Value& value) {
    std::string out;
    reserveOutput(out, compactSize(value));
    appendCompact(out, value);
    return out;
}

void appendPretty(std::string& out, const Value& value, Slash slash, int depth) {
    switch (value.kind()) {
        case Value::Kind::String: appendQuoted(out, *value.asString(), slash); return;
        case Value::Kind::Array: {
            const Array& items = *value.asArray();
            if (items.empty()) {
                out += "[]";
                return;
            }
            out += "[\n";
            for (std::size_t i = 0; i < items.size(); ++i) {
                appendIndent(out, depth + 1);
                appendPretty(out, items[i], slash, depth + 1);
                out += i + 1 < items.size() ? ",\n" : "\n";
            }
            appendIndent(out, depth);
            out.push_back(']');
            return;
        }
        case Value::Kind::Object: {
            const Object& members = *value.asObject();
            if (members.empty()) {
                out += "{}";
                return;
            }
            const SortedMembers sorted(members);
            out += "{\n";
            for (std::size_t i = 0; i < sorted.size(); ++i) {
                appendIndent(out, depth + 1);
                appendQuoted(out, sorted[i]->key, slash);
                out += " : ";
                appendPretty(out, sorted[i]->value, slash, depth + 1);
                out += i + 1 < sorted.size() ? ",\n" : "\n";
            }
            appendIndent(out, depth);
            out.push_back('}');
            return;
        }
        default: appendCompact(out, value); return;
    }
}

std::string writePretty(const Value& value, Slash slash) {
    std::string out;
    appendPretty(out, value, slash, 0);
    return out;
}

}  // namespace pellora::json
