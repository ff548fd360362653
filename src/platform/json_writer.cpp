// SPDX-License-Identifier: MIT
#include "platform/json_writer.h"

#include <algorithm>
#include <array>
#include <vector>

namespace pellora::json {
namespace {

// 0: copy as is; 1: escape; the slash is decided by the caller's mode.
constexpr std::array<unsigned char, 256> kNeedsEscape = [] {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 0x20; ++c) table[c] = 1;
    table['"'] = 1;
    table['\\'] = 1;
    table['/'] = 1;
    return table;
}();

void appendEscape(std::string& out, unsigned char c) {
    switch (c) {
        case '"': out += "\\\""; return;
        case '\\': out += "\\\\"; return;
        case '/': out += "\\/"; return;
        case '\b': out += "\\b"; return;
        case '\f': out += "\\f"; return;
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        case '\t': out += "\\t"; return;
        default: {
            static constexpr char kHex[] = "0123456789abcdef";
            const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
            out.append(escape, sizeof escape);
        }
    }
}

void appendIndent(std::string& out, int depth) { out.append(static_cast<std::size_t>(depth) * 2, ' '); }

}  // namespace

void appendQuoted(std::string& out, std::string_view text, Slash slash) {
    out.push_back('"');
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!kNeedsEscape[c] || (c == '/' && slash == Slash::Plain)) continue;
        out.append(text.data() + run, i - run);
        appendEscape(out, c);
        run = i + 1;
    }
    out.append(text.data() + run, text.size() - run);
    out.push_back('"');
}

void appendCompact(std::string& out, const Value& value) {
    switch (value.kind()) {
        case Value::Kind::Null: out += "null"; return;
        case Value::Kind::Boolean: out += *value.asBool() ? "true" : "false"; return;
        case Value::Kind::Number: out += value.asNumber()->text; return;
        case Value::Kind::String: appendQuoted(out, *value.asString()); return;
        case Value::Kind::Array: {
            out.push_back('[');
            bool first = true;
            for (const Value& item : *value.asArray()) {
                if (!first) out.push_back(',');
                first = false;
                appendCompact(out, item);
            }
            out.push_back(']');
            return;
        }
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
            std::vector<const Member*> sorted;
            sorted.reserve(members.size());
            for (const Member& m : members) sorted.push_back(&m);
            std::sort(sorted.begin(), sorted.end(),
                      [](const Member* a, const Member* b) { return a->key < b->key; });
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
