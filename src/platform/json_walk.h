// SPDX-License-Identifier: MIT
// A JSON text walked with simdjson's On-Demand parser, for a reader that checks the whole
// text in one walk and builds from it in a second over the same index: the text is indexed
// once and read where it stands, and what a walk does not ask for is skipped without
// recursion, however deep it nests (it is checked only for valid UTF-8, closed texts and
// brackets that pair up).
//
// The helpers read a member's value as a reader expects it. Null is taken as absent; a value
// of another kind is refused as "<place>: \"<key>\" is not <kind>", the place built by the
// reader's `where()` only then; text the parser refuses, with the JSON reader's reasons.
#pragma once

#include <cstddef>
#include <ctime>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <simdjson.h>

#include "platform/result.h"
#include "platform/text_file.h"

namespace pellora::json {

namespace ondemand = simdjson::ondemand;

class WalkedText {
public:
    // Indexes `text`, which the caller keeps, with kReadPadding readable bytes after it.
    // Refuses what is not JSON with the JSON reader's reasons, and a root that is no object
    // with `notAnObject`.
    static Result<std::unique_ptr<WalkedText>> open(std::string_view text, std::string notAnObject);

    // The root object, from the start of the text: each call starts a walk afresh. Texts
    // that a walk unescapes last until the next walk.
    Result<ondemand::object> walk();
    // After a walk that read the root to its end: the refusal of anything after it.
    Status checkEnd();

private:
    WalkedText() = default;
    ondemand::parser parser_;
    ondemand::document document_;
    std::string notAnObject_;
    bool walked_ = false;
};

// The refusal of a text the parser stopped at.
Error walkError(simdjson::error_code code);

// A moment as files write it: a number (milliseconds since 1970) or an ISO 8601 text.
struct Moment {
    std::optional<double> milliseconds;
    std::optional<std::string_view> text;
    // In seconds since 1970, when it is one (platform/moments.h).
    std::optional<std::time_t> seconds() const;
};

namespace detail {
enum class Got { Value, Null, WrongKind };
simdjson::error_code memberOf(simdjson::simdjson_result<ondemand::field> field, std::string_view& key,
                              ondemand::value& value);
simdjson::error_code readText(ondemand::value value, Got& got, std::string_view& text);
simdjson::error_code readFlag(ondemand::value value, Got& got, bool& flag);
simdjson::error_code readMoment(ondemand::value value, Got& got, Moment& moment);
simdjson::error_code readArray(ondemand::value value, Got& got, ondemand::array& array);
simdjson::error_code readObject(ondemand::value value, Got& got, ondemand::object& object);

// "<place>: \"<key>\" <what>", or without a place when where() gives none (the root's members).
template <typename Where>
Status refused(const Where& where, std::string_view key, std::string_view what) {
    std::string place = where();
    if (!place.empty()) place += ": ";
    return Error{place + "\"" + std::string(key) + "\" " + std::string(what)};
}
}  // namespace detail

// Each member of an object: read(key, value), stopping at its refusal.
template <typename Read>
Status eachMember(ondemand::object object, Read read) {
    for (auto field : object) {
        std::string_view key;
        ondemand::value value;
        if (auto e = detail::memberOf(field, key, value)) return walkError(e);
        if (Status done = read(key, value); !done) return done;
    }
    return {};
}

template <typename Where>
Status readText(ondemand::value value, std::string_view key, const Where& where, std::optional<std::string_view>& out) {
    detail::Got got;
    std::string_view text;
    if (auto e = detail::readText(value, got, text)) return walkError(e);
    if (got == detail::Got::WrongKind) return detail::refused(where, key, "is not text");
    if (got == detail::Got::Value) out = text;
    return {};
}

template <typename Where>
Status readFlag(ondemand::value value, std::string_view key, const Where& where, bool& out) {
    detail::Got got;
    bool flag = false;
    if (auto e = detail::readFlag(value, got, flag)) return walkError(e);
    if (got == detail::Got::WrongKind) return detail::refused(where, key, "is not true or false");
    if (got == detail::Got::Value) out = flag;
    return {};
}

template <typename Where>
Status readMoment(ondemand::value value, std::string_view key, const Where& where, Moment& out) {
    detail::Got got;
    Moment moment;
    if (auto e = detail::readMoment(value, got, moment)) return walkError(e);
    if (got == detail::Got::WrongKind) return detail::refused(where, key, "is not a number or text");
    if (got == detail::Got::Value) out = moment;
    return {};
}

// Each element of a member that is a list of objects: read(object), its place in the list
// counted from 1 in `number` (for the reader's places). An element that is no object is
// refused as "<elementWhere()> is not an object".
template <typename Where, typename ElementWhere, typename Read>
Status eachObject(ondemand::value value, std::string_view key, const Where& where, std::size_t& number,
                  const ElementWhere& elementWhere, Read read) {
    detail::Got got;
    ondemand::array array;
    if (auto e = detail::readArray(value, got, array)) return walkError(e);
    if (got == detail::Got::WrongKind) return detail::refused(where, key, "is not a list");
    number = 0;
    if (got == detail::Got::Null) return {};
    for (auto element : array) {
        ondemand::value item;
        if (auto e = element.get(item)) return walkError(e);
        ++number;
        ondemand::object object;
        if (auto e = detail::readObject(item, got, object)) return walkError(e);
        if (got != detail::Got::Value) return Error{elementWhere() + " is not an object"};
        if (Status done = read(object); !done) return done;
    }
    return {};
}

// Lower-level steps, for a reader that walks its own document and keeps texts as views:
// a text without escapes is read where it stands in the document, one with escapes is
// unescaped into `WalkTexts::unescaped` (a deque, so that views into it stay put).
struct WalkTexts {
    TextBuffer text;
    std::deque<std::string> unescaped;
};

// The member's key and value, or the parser's refusal; a key without escapes is read where
// it stands.
simdjson::error_code member(simdjson::simdjson_result<ondemand::field>& field, std::string_view& key,
                            ondemand::value& value);
// A text value, as it stands or unescaped into `unescaped` (or `texts`); none when the value
// is no text.
std::optional<std::string_view> textView(ondemand::value value, std::deque<std::string>& unescaped);
inline std::optional<std::string_view> textView(ondemand::value value, WalkTexts& texts) {
    return textView(value, texts.unescaped);
}
// The value's number, when it is one (and finite).
std::optional<double> numberOf(ondemand::value value);
// The value's boolean; false when it is none.
bool isTrue(ondemand::value value);
// The document's text without a byte-order mark, for the parser (the padding after it is
// the text buffer's).
std::string_view walkBody(const TextBuffer& text);
// After the document's root has been read: the refusal of any text that follows it.
Status walkEnd(ondemand::document& document);

// One walk over the whole text: its root as `Root` (ondemand::object or ondemand::array,
// else the parser's refusal), read by `read(root)`, then the refusal of anything after it.
// The parser lives only as long as the walk.
template <typename Root, typename Read>
Status walkWhole(const TextBuffer& text, Read read) {
    ondemand::parser parser{simdjson::SIMDJSON_MAXSIZE_BYTES};
    const std::string_view body = walkBody(text);
    ondemand::document document;
    if (auto e = parser.iterate(body.data(), body.size(), body.size() + kReadPadding).get(document)) return walkError(e);
    Root root;
    if (auto e = document.get<Root>().get(root)) return walkError(e);
    if (Status done = read(root); !done) return done;
    return walkEnd(document);
}

}  // namespace pellora::json
