// SPDX-License-Identifier: MIT
#include "platform/json_walk.h"

#include <cmath>

#include "platform/json_reader.h"
#include "platform/json_reader_detail.h"
#include "platform/moments.h"

namespace pellora::json {

// Judges a text by its first significant character, indexes it once with simdjson and hands out
// its root object for each walk. The detail readers then take single values: kindOf sorts a value
// into wanted, null or wrong kind, and only a wanted one is fetched, with parser errors passed up
// as codes. The document is a cursor that moves forward, so values are read as they are met. The
// functions at the end serve readers that hold their own document, and mostly give none or false
// instead of an error.
Result<std::unique_ptr<WalkedText>> WalkedText::open(std::string_view text, std::string notAnObject) {
    const char first = detail::firstSignificantCharacter(text);
    if (first == '[') return Error{std::move(notAnObject)};
    if (first != '{') {
        // Not JSON at all, or a bare value: the reader says which.
        const Result<Value> parsed = parse(text);
        return parsed ? Error{std::move(notAnObject)} : parsed.error();
    }
    // The document points into the parser beside it, so both live on the heap and keep their
    // addresses when the result is handed on.
    std::unique_ptr<WalkedText> walked(new WalkedText());
    walked->notAnObject_ = std::move(notAnObject);
    const std::string_view body = detail::skipByteOrderMark(text);
    if (auto e = walked->parser_.allocate(body.size())) return walkError(e);
    // Skipping the mark moves only the start, so the caller's padding still follows the body
    // directly.
    if (auto e = walked->parser_.iterate(body.data(), body.size(), body.size() + kReadPadding).get(walked->document_))
        return walkError(e);
    return walked;
}

Result<ondemand::object> WalkedText::walk() {
    // A rewind keeps the index but reuses the buffer of unescaped texts. The first walk already
    // stands at the start.
    if (walked_) document_.rewind();
    walked_ = true;
    ondemand::object root;
    if (auto e = document_.get_object().get(root))
        return e == simdjson::INCORRECT_TYPE ? Error{notAnObject_} : walkError(e);
    return root;
}

Status WalkedText::checkEnd() { return detail::checkNothingFollows(document_); }

Error walkError(simdjson::error_code code) { return detail::parseError(code); }

// readMoment sets at most one of the two. With neither set, as after a number too large, there is
// no time.
std::optional<std::time_t> Moment::seconds() const {
    if (milliseconds) return momentFromMilliseconds(*milliseconds);
    if (text) return momentFromIsoText(*text);
    return std::nullopt;
}

namespace detail {
namespace {

// The text between a raw key's quotes when it holds no escape; nullopt when it does.
std::optional<std::string_view> plainKey(const char* raw) {
    // No length bounds this loop: it relies on the key having its closing quote. For ab" it stops
    // at 2 and gives ab; in a\"b the backslash comes first, so an escaped quote is not taken for
    // the end.
    for (std::size_t i = 0;; ++i) {
        if (raw[i] == '"') return std::string_view(raw, i);
        if (raw[i] == '\\') return std::nullopt;
    }
}

// The value's kind, and whether the reader takes it: null is absent, another kind wrong.
simdjson::error_code kindOf(ondemand::value value, ondemand::json_type wanted, Got& got) {
    ondemand::json_type type;
    if (auto e = value.type().get(type)) return e;
    got = type == wanted ? Got::Value : type == ondemand::json_type::null ? Got::Null : Got::WrongKind;
    // The kind is told from the first character alone; is_null() checks the whole word, so nul is
    // an error and not an absent value.
    if (got == Got::Null) return value.is_null().error();
    return simdjson::SUCCESS;
}

}  // namespace

simdjson::error_code memberOf(simdjson::simdjson_result<ondemand::field> field, std::string_view& key,
                              ondemand::value& value) {
    if (auto e = field.error()) return e;
    ondemand::field& f = field.value_unsafe();
    // A plain key is a view into the document; an unescaped one lies in the parser's buffer, which
    // a rewind reuses.
    if (std::optional<std::string_view> plain = plainKey(f.key().raw())) key = *plain;
    else if (auto e = f.unescaped_key().get(key)) return e;
    value = f.value();
    return simdjson::SUCCESS;
}

// A text without escapes is taken where it stands; the token runs on to the next one, over
// any space after the closing quote.
simdjson::error_code readText(ondemand::value value, Got& got, std::string_view& text) {
    if (auto e = kindOf(value, ondemand::json_type::string, got)) return e;
    if (got != Got::Value) return simdjson::SUCCESS;
    const std::string_view token = value.raw_json_token();
    // For "ab" and two spaces the last quote is at 3, so two characters are taken from 1: ab.
    const std::string_view inner = token.substr(1, token.rfind('"') - 1);
    if (inner.find('\\') == std::string_view::npos) {
        text = inner;
        return simdjson::SUCCESS;
    }
    return value.get_string().get(text);
}

simdjson::error_code readFlag(ondemand::value value, Got& got, bool& flag) {
    if (auto e = kindOf(value, ondemand::json_type::boolean, got)) return e;
    // get_bool() checks the whole word, where kindOf saw only its first letter.
    return got == Got::Value ? value.get_bool().get(flag) : simdjson::SUCCESS;
}

simdjson::error_code readMoment(ondemand::value value, Got& got, Moment& moment) {
    ondemand::json_type type;
    if (auto e = value.type().get(type)) return e;
    if (type == ondemand::json_type::string) {
        std::string_view text;
        if (auto e = readText(value, got, text)) return e;
        moment.text = text;
        return simdjson::SUCCESS;
    }
    // Null and the wrong kinds are sorted out here too: an object gives WrongKind.
    if (auto e = kindOf(value, ondemand::json_type::number, got)) return e;
    if (got != Got::Value) return simdjson::SUCCESS;
    double milliseconds = 0;
    // A number too large for a double is no moment, and not worth refusing the file for.
    if (value.get_double().get(milliseconds) == simdjson::SUCCESS && std::isfinite(milliseconds))
        moment.milliseconds = milliseconds;
    // got stays Value even when no number was set, so 1e400 empties the caller's moment, where
    // null leaves it as it was.
    return simdjson::SUCCESS;
}

simdjson::error_code readArray(ondemand::value value, Got& got, ondemand::array& array) {
    if (auto e = kindOf(value, ondemand::json_type::array, got)) return e;
    // The array is a cursor on the same document, to be gone through before the caller moves on.
    return got == Got::Value ? value.get_array().get(array) : simdjson::SUCCESS;
}

simdjson::error_code readObject(ondemand::value value, Got& got, ondemand::object& object) {
    if (auto e = kindOf(value, ondemand::json_type::object, got)) return e;
    return got == Got::Value ? value.get_object().get(object) : simdjson::SUCCESS;
}

}  // namespace detail
simdjson::error_code member(simdjson::simdjson_result<ondemand::field>& field, std::string_view& key,
                            ondemand::value& value) {
    return detail::memberOf(field, key, value);
}

// The token runs on to the next one, over any space after the closing quote.
std::optional<std::string_view> textView(ondemand::value value, std::deque<std::string>& unescaped) {
    const std::string_view token = value.raw_json_token();
    if (token.empty() || token.front() != '"') return std::nullopt;
    const std::string_view inner = token.substr(1, token.rfind('"') - 1);
    if (inner.find('\\') == std::string_view::npos) return inner;
    std::string_view text;
    if (value.get_string().get(text)) return std::nullopt;
    // get_string() leaves the text in the parser's buffer; this copy lasts beyond the parser.
    return unescaped.emplace_back(text);
}

std::optional<double> numberOf(ondemand::value value) {
    double number = 0;
    // get() gives an error code, so true means it failed.
    if (value.get_double().get(number) || !std::isfinite(number)) return std::nullopt;
    return number;
}

bool isTrue(ondemand::value value) {
    bool flag = false;
    // Null or 1 fails in get_bool() and so counts as false.
    return !value.get_bool().get(flag) && flag;
}

std::string_view walkBody(const TextBuffer& text) { return detail::skipByteOrderMark(text.text()); }

Status walkEnd(ondemand::document& document) { return detail::checkNothingFollows(document); }

}  // namespace pellora::json
