// SPDX-License-Identifier: MIT
#include "platform/json_peek.h"

namespace pellora::json {
namespace {

// Scans the opening stretch of a JSON text character by character, without a parser. The
// constructor cuts the text to the bound, and the private helpers then move an offset forward
// through it, answering nullopt when the end they look for is not in the cut text. The list
// methods hop from value to value with endOfValue and nextInList and keep what they found when a
// hop fails. The views handed out point into the caller's text, which must outlive them.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool endsScalar(char c) { return isSpace(c) || c == ',' || c == '}' || c == ']' || c == ':'; }

PeekKind kindOf(char c) {
    switch (c) {
        case '{': return PeekKind::Object;
        case '[': return PeekKind::Array;
        case '"': return PeekKind::Text;
        case 't':
        case 'f': return PeekKind::Boolean;
        case 'n': return PeekKind::Null;
        default: break;
    }
    return c == '-' || (c >= '0' && c <= '9') ? PeekKind::Number : PeekKind::Other;
}

}  // namespace

// The mark goes before the cut, so neither the bound nor an offset in a Peeked counts its three
// bytes.
JsonPeek::JsonPeek(std::string_view text, std::size_t bound) {
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    text_ = text.substr(0, bound);
}

std::size_t JsonPeek::skipSpace(std::size_t at) const {
    while (at < text_.size() && isSpace(text_[at])) ++at;
    return at;
}

Peeked JsonPeek::valueAt(std::size_t at) const {
    Peeked value;
    value.at = at;
    if (at >= text_.size()) return value;
    value.kind = kindOf(text_[at]);
    // The end is just past the closing quote, so both quotes come off the length: for "ab" at 0
    // the end is 4 and the text has 4 - 0 - 2 = 2 characters. Without a closing quote the kind
    // stays Text and the text stays empty.
    if (value.kind == PeekKind::Text)
        if (const std::optional<std::size_t> end = endOfText(at)) value.text = text_.substr(at + 1, *end - at - 2);
    return value;
}

Peeked JsonPeek::root() const { return valueAt(skipSpace(0)); }

// Just past the closing quote of the text that starts at `at`.
std::optional<std::size_t> JsonPeek::endOfText(std::size_t at) const {
    for (std::size_t i = at + 1; i < text_.size(); ++i) {
        // The character after a backslash is skipped unread, so an escaped quote does not close
        // the text.
        if (text_[i] == '\\') ++i;
        else if (text_[i] == '"') return i + 1;
    }
    return std::nullopt;
}

// Just past the value that starts at `at`: brackets are counted, not recursed into.
std::optional<std::size_t> JsonPeek::endOfValue(std::size_t at) const {
    if (at >= text_.size()) return std::nullopt;
    const PeekKind kind = kindOf(text_[at]);
    if (kind == PeekKind::Text) return endOfText(at);
    if (kind != PeekKind::Object && kind != PeekKind::Array) {
        std::size_t end = at;
        while (end < text_.size() && !endsScalar(text_[end])) ++end;
        // A scalar that reaches the cut may go on behind it (12 may be the start of 123), so it
        // has an end only when a delimiter is seen.
        return end < text_.size() && end > at ? std::optional(end) : std::nullopt;
    }
    // The first character is a bracket, so the depth is 1 before a closing one can lower it. Which
    // bracket closes which is not checked: [} counts as closed.
    std::size_t depth = 0;
    for (std::size_t i = at; i < text_.size(); ++i) {
        const char c = text_[i];
        if (c == '"') {
            const std::optional<std::size_t> end = endOfText(i);
            if (!end) return std::nullopt;
            i = *end - 1;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if ((c == '}' || c == ']') && --depth == 0) {
            return i + 1;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> JsonPeek::nextInList(std::optional<std::size_t> end) const {
    if (!end) return std::nullopt;
    const std::size_t at = skipSpace(*end);
    if (at >= text_.size() || text_[at] != ',') return std::nullopt;
    return skipSpace(at + 1);
}

std::vector<PeekedMember> JsonPeek::members(const Peeked& object) const {
    std::vector<PeekedMember> found;
    if (object.kind != PeekKind::Object) return found;
    std::optional<std::size_t> at = skipSpace(object.at + 1);
    while (at && *at < text_.size() && text_[*at] == '"') {
        const std::optional<std::size_t> keyEnd = endOfText(*at);
        if (!keyEnd) break;
        const std::size_t colon = skipSpace(*keyEnd);
        if (colon >= text_.size() || text_[colon] != ':') break;
        const std::size_t valueStart = skipSpace(colon + 1);
        // Kept before its end is looked for, so a value cut off by the bound still appears, as the
        // last member.
        found.push_back({text_.substr(*at + 1, *keyEnd - *at - 2), valueAt(valueStart)});
        at = nextInList(endOfValue(valueStart));
    }
    return found;
}

std::vector<Peeked> JsonPeek::elements(const Peeked& array) const {
    std::vector<Peeked> found;
    if (array.kind != PeekKind::Array) return found;
    std::optional<std::size_t> at = skipSpace(array.at + 1);
    while (at && *at < text_.size() && text_[*at] != ']') {
        found.push_back(valueAt(*at));
        at = nextInList(endOfValue(*at));
    }
    return found;
}

std::optional<Peeked> JsonPeek::member(const Peeked& object, std::string_view key) const {
    std::optional<Peeked> last;
    for (const PeekedMember& found : members(object)) {
        // Gives up even when `key` was met before: the escaped key might be a later repeat of it,
        // whose value would be the one that counts.
        if (found.key.find('\\') != std::string_view::npos) return std::nullopt;
        if (found.key == key) last = found.value;
    }
    return last;
}

}  // namespace pellora::json
