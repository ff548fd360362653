// SPDX-License-Identifier: MIT
#include "platform/json_reader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>
#include <unordered_map>

#include <simdjson.h>

#include "platform/json_reader_detail.h"
#include "platform/large_memory.h"
#include "platform/text_file.h"

namespace pellora::json {
namespace detail {

// Grows the parser for `size` bytes, its large buffers advised to use huge pages before
// anything touches them. The sizes advised are lower bounds of what simdjson allocates.
static void growParser(simdjson::dom::parser& parser, std::size_t size, std::size_t maxDepth = kMaxDepth) {
    // Texts that fit or are small are left to parse(), which grows the buffers itself when it
    // must.
    if (size <= parser.capacity() || size < kHugePagesFrom) return;
    if (parser.allocate(size, maxDepth) != simdjson::SUCCESS) return;  // parse() reports it
    adviseHugePages(parser.doc.tape.get(), (size + 3) * sizeof(std::uint64_t));
    // A text of nothing but empty strings needs most room here: three bytes of text, two quotes
    // and a comma, take five in the buffer, a four-byte length and a closing zero. Dividing first
    // rounds down, which keeps this a lower bound: 100 bytes give 33 * 5 = 165.
    adviseHugePages(parser.doc.string_buf.get(), size / 3 * 5);
    if (parser.implementation)
        adviseHugePages(parser.implementation->structural_indexes.get(), size * sizeof(std::uint32_t));
}
// Up to this many members, comparing keys one by one saves the index and its copy of each key; in
// a large object such a scan for each new key would cost the square of the member count.
constexpr std::size_t kLinearDuplicateScan = 16;

// Only the front of the view moves, so whatever padding lies behind the text's end is still there
// for the parser.
std::string_view skipByteOrderMark(std::string_view text) {
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return text;
}

char firstSignificantCharacter(std::string_view text) {
    text = skipByteOrderMark(text);
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    return start == std::string_view::npos ? '\0' : text[start];
}

// Why a text is not JSON, in words a user reads: the common mistakes by name, the rest in
// the parser's own words.
static std::string plainly(simdjson::error_code code) {
    switch (code) {
        case simdjson::TAPE_ERROR: return "a comma, colon, bracket or brace is missing or out of place";
        case simdjson::STRING_ERROR: return "a quoted text is not written correctly";
        case simdjson::UNCLOSED_STRING: return "a quoted text is never closed";
        case simdjson::UNESCAPED_CHARS: return "a quoted text holds a line break or another control character";
        case simdjson::T_ATOM_ERROR:
        case simdjson::F_ATOM_ERROR:
        case simdjson::N_ATOM_ERROR: return "a word other than true, false or null";
        case simdjson::NUMBER_ERROR: return "a number is not written correctly";
        case simdjson::NUMBER_OUT_OF_RANGE: return "a number is too large";
        case simdjson::INCOMPLETE_ARRAY_OR_OBJECT: return "the brackets and braces do not pair up";
        case simdjson::TRAILING_CONTENT: return "there is text after the end of the document";
        default: break;
    }
    std::string words = simdjson::error_message(code);
    // The words follow "not valid JSON: " in the message, so the capital and the closing full stop
    // or spaces go. tolower() is undefined for a negative char, hence the cast to unsigned char
    // first.
    if (!words.empty()) words[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(words[0])));
    while (!words.empty() && (words.back() == '.' || words.back() == ' ')) words.pop_back();
    return words;
}

// Limits, memory, encoding and empty text get sentences of their own; the other codes become "not
// valid JSON: " and plainly()'s words. Call it with a real error only, since SUCCESS would also
// come out as "not valid JSON".
Error parseError(simdjson::error_code code) {
    switch (code) {
        case simdjson::UTF8_ERROR: return Error{"not valid UTF-8"};
        case simdjson::DEPTH_ERROR: return Error{"JSON nested too deeply"};
        case simdjson::EMPTY: return Error{"not JSON: the text is empty"};
        case simdjson::CAPACITY: return Error{"JSON document too large"};
        case simdjson::MEMALLOC: return Error{"out of memory reading JSON"};
        default: return Error{"not valid JSON: " + plainly(code)};
    }
}

// Collects an object's members in file order; a repeated key overwrites the earlier value.
class ObjectBuilder {
public:
    explicit ObjectBuilder(std::size_t expected) { members_.reserve(expected); }

    // A repeated key keeps its first place and takes the last value: "a" 1, "b" 2, "a" 3 gives "a"
    // 3, "b" 2.
    void add(std::string_view key, Value value) {
        if (std::size_t* at = existing(key)) {
            members_[*at].value = std::move(value);
            return;
        }
        // The index starts with the 17th distinct key: the 16 members held are entered here, and
        // the new one after it is appended. From then on it must hold each member, because
        // existing() no longer looks at the list once the index has an entry.
        if (!index_.empty() || members_.size() >= kLinearDuplicateScan) {
            if (index_.empty())
                for (std::size_t i = 0; i < members_.size(); ++i) index_.emplace(members_[i].key, i);
        }
        members_.push_back(Member{std::string(key), std::move(value)});
        if (!index_.empty()) index_.emplace(members_.back().key, members_.size() - 1);
    }

    // To be called once, at the end: the list is moved out while the index still holds its
    // positions.
    Object take() { return std::move(members_); }

private:
    // The position of `key` in the list, or null. The pointer leads into the index or to scratch_,
    // so it is to be used before the next call changes either.
    std::size_t* existing(std::string_view key) {
        if (!index_.empty()) {
            auto it = index_.find(std::string(key));
            return it == index_.end() ? nullptr : &it->second;
        }
        for (std::size_t i = 0; i < members_.size(); ++i)
            if (members_[i].key == key) {
                scratch_ = i;
                return &scratch_;
            }
        return nullptr;
    }

    Object members_;
    std::unordered_map<std::string, std::size_t> index_;
    std::size_t scratch_ = 0;
};

// Zero keeps its sign and a fraction, so that it reads back as the same double: "-0"
// would read back as the integer 0.
static std::string formatDouble(double d) {
    if (d == 0.0) return std::signbit(d) ? "-0.0" : "0.0";
    // The shortest form of a double takes at most 24 characters, as in -1.7976931348623157e+308,
    // so to_chars cannot run out of room. A whole double other than zero loses its fraction: 5.0
    // gives "5".
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, d);
    return std::string(buffer, end);
}

// Copies the tree into Values, which own their text, so the parser may be used again or dropped
// afterwards. The parser has already held the nesting to its limit, and that bounds this
// recursion. value_unsafe() is sound here because each case has just established the type it
// reads.
Value fromDom(simdjson::dom::element element) {
    using simdjson::dom::element_type;
    switch (element.type()) {
        case element_type::ARRAY: {
            simdjson::dom::array array = element.get_array().value_unsafe();
            Array out;
            // simdjson counts no further than 16,777,215 elements, so the size serves as a
            // reservation and not as the true length; the loop goes by the iterator.
            out.reserve(array.size());
            for (simdjson::dom::element child : array) out.push_back(fromDom(child));
            return Value(std::move(out));
        }
        case element_type::OBJECT: {
            simdjson::dom::object object = element.get_object().value_unsafe();
            ObjectBuilder out(object.size());
            for (simdjson::dom::key_value_pair field : object) out.add(field.key, fromDom(field.value));
            return Value(out.take());
        }
        case element_type::INT64:
            return Value(Number{std::to_string(element.get_int64().value_unsafe())});
        // simdjson gives this type only to integers above the signed range, from
        // 9223372036854775808 up.
        case element_type::UINT64:
            return Value(Number{std::to_string(element.get_uint64().value_unsafe())});
        case element_type::DOUBLE:
            return Value(Number{formatDouble(element.get_double().value_unsafe())});
        case element_type::STRING:
            return Value(std::string(element.get_string().value_unsafe()));
        case element_type::BOOL:
            return Value(element.get_bool().value_unsafe());
        case element_type::NULL_VALUE:
            break;
    }
    return Value();
}

// RFC 8259: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
static bool isJsonNumber(std::string_view s) {
    std::size_t i = 0;
    auto digits = [&] {
        std::size_t start = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        // At least one digit must have been passed, which is what refuses "1.", "-" and "1e".
        return i > start;
    };
    if (i < s.size() && s[i] == '-') ++i;
    // A leading zero stands alone. In "01" the 1 is left over, so the comparison at the end, 1
    // against a size of 2, refuses it.
    if (i < s.size() && s[i] == '0') ++i;
    else if (!digits()) return false;
    if (i < s.size() && s[i] == '.') {
        ++i;
        if (!digits()) return false;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        if (!digits()) return false;
    }
    return i == s.size();
}

static std::string_view trimRight(std::string_view s) {
    // On-Demand's raw token runs up to the next token, so a number may bring the white space
    // behind it.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// For a valid number too far from 1 for a double: whether it is too small (rather than
// too large), from the place of its first significant digit and its exponent.
static bool isBelowDoubleRange(std::string_view token) {
    std::size_t i = token.starts_with('-') ? 1 : 0;
    long long place = 0;  // power of ten of the first significant digit
    bool found = false;
    long long integerDigits = 0;
    for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i, ++integerDigits) {
        if (!found && token[i] != '0') {
            found = true;
            place = -integerDigits;
        }
    }
    // The number of integer digits is known only now. In 123e400 the first digit is at index 0, so
    // place is 0 + 3 - 1 = 2, and with the exponent the sum is 402: too large. In 0.001e-400 the
    // integer part has no significant digit; the fraction sets place to -3 and the sum is -403:
    // too small.
    if (found) place += integerDigits - 1;
    if (i < token.size() && token[i] == '.') {
        long long k = 0;
        for (++i; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i, ++k)
            if (!found && token[i] != '0') {
                found = true;
                place = -(k + 1);
            }
    }
    long long exponent = 0;
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        const bool negative = i < token.size() && token[i] == '-';
        if (i < token.size() && (token[i] == '-' || token[i] == '+')) ++i;
        // Capped at each digit, so an exponent of any length cannot overflow: the product never
        // passes ten times the cap. The sign is applied afterwards.
        for (; i < token.size(); ++i) exponent = std::min(exponent * 10 + (token[i] - '0'), 1'000'000'000LL);
        if (negative) exponent = -exponent;
    }
    // The sign of the sum is enough because the number is known to be out of range, which puts the
    // sum far from zero on one side or the other.
    return place + exponent < 0;
}

// A number as the DOM path writes it, so that both paths give one form: integers of 64
// bits in decimal, doubles in their shortest form (a value below the double range is the
// zero the DOM parser makes of it); only what the DOM parser refuses (integers beyond 64
// bits, values beyond the double range) keeps its own text.
static std::string canonicalNumber(std::string_view token) {
    const char* first = token.data();
    const char* last = first + token.size();
    if (token.find_first_of(".eE") == std::string_view::npos) {
        std::int64_t i = 0;
        // Signed first, which covers the negatives; the unsigned try then takes what lies between
        // the two maxima. 18446744073709551615 still fits there, while 18446744073709551616 fails
        // both and keeps its text. "-0" has no fraction or exponent, so it becomes "0".
        if (auto [end, ec] = std::from_chars(first, last, i); ec == std::errc() && end == last)
            return std::to_string(i);
        std::uint64_t u = 0;
        if (auto [end, ec] = std::from_chars(first, last, u); ec == std::errc() && end == last)
            return std::to_string(u);
        return std::string(token);
    }
    double d = 0;
    const auto [end, ec] = std::from_chars(first, last, d);
    if (ec == std::errc() && end == last) return formatDouble(d);
    // from_chars reports both ends of the range with the same code, so the token itself must tell
    // them apart: 1e-400 becomes "0.0", while 1e400 falls through and keeps its text.
    if (ec == std::errc::result_out_of_range && isBelowDoubleRange(token))
        return token.starts_with('-') ? "-0.0" : "0.0";
    return std::string(token);
}

// The slow path for documents whose numbers the DOM parser refuses (beyond 64 bits, or
// beyond double range): On-Demand hands us each number's own text.
class OnDemandBuilder {
public:
    // Calls itself one level deeper for each element and member value. For an array or object
    // `out` is assigned only when all of it has been read, so after an error the caller must go by
    // the code and not by `out`.
    simdjson::error_code build(simdjson::ondemand::value value, std::size_t depth, Value& out) {
        using simdjson::ondemand::json_type;
        if (depth > kMaxDepth) return simdjson::DEPTH_ERROR;
        json_type type;
        if (auto e = value.type().get(type)) return e;
        switch (type) {
            case json_type::array: {
                simdjson::ondemand::array array;
                if (auto e = value.get_array().get(array)) return e;
                Array items;
                for (auto item : array) {
                    simdjson::ondemand::value child;
                    if (auto e = item.get(child)) return e;
                    // The element is built in its place in the list. The reference stays good
                    // through the call, because deeper calls fill lists of their own.
                    items.emplace_back();
                    if (auto e = build(child, depth + 1, items.back())) return e;
                }
                out = Value(std::move(items));
                return simdjson::SUCCESS;
            }
            case json_type::object: {
                simdjson::ondemand::object object;
                if (auto e = value.get_object().get(object)) return e;
                // On-Demand cannot tell the number of members without walking the object, so no
                // room is reserved.
                ObjectBuilder members(0);
                for (auto field : object) {
                    std::string_view key;
                    if (auto e = field.unescaped_key().get(key)) return e;
                    // The view lies in memory the parser owns; the copy keeps the key whatever the
                    // parser does while the child is read.
                    std::string ownedKey(key);
                    simdjson::ondemand::value child;
                    if (auto e = field.value().get(child)) return e;
                    Value built;
                    if (auto e = build(child, depth + 1, built)) return e;
                    members.add(ownedKey, std::move(built));
                }
                out = Value(members.take());
                return simdjson::SUCCESS;
            }
            case json_type::number: {
                std::string_view token = trimRight(value.raw_json_token());
                if (!isJsonNumber(token)) return simdjson::NUMBER_ERROR;
                out = Value(Number{canonicalNumber(token)});
                return simdjson::SUCCESS;
            }
            case json_type::string: {
                std::string_view s;
                if (auto e = value.get_string().get(s)) return e;
                out = Value(std::string(s));
                return simdjson::SUCCESS;
            }
            case json_type::boolean: {
                bool b;
                if (auto e = value.get_bool().get(b)) return e;
                out = Value(b);
                return simdjson::SUCCESS;
            }
            case json_type::null: {
                bool isNull = false;
                if (auto e = value.is_null().get(isNull)) return e;
                // The type was chosen by the first letter, so a misspelt word such as "nul" gets
                // as far as this case and has to be refused here.
                if (!isNull) return simdjson::N_ATOM_ERROR;
                out = Value();
                return simdjson::SUCCESS;
            }
        }
        return simdjson::INCORRECT_TYPE;
    }
};

simdjson::error_code buildOnDemand(simdjson::ondemand::value value, std::size_t depth, Value& out) {
    return OnDemandBuilder().build(value, depth, out);
}

// `depth` is the level of the text's root within the whole document, so that a part read on its
// own meets the nesting limit where it would have met it in place.
static Result<Value> parseOnDemand(simdjson::ondemand::parser& parser, std::string_view text, std::size_t depth = 1) {
    simdjson::padded_string padded(text);
    simdjson::ondemand::document document;
    if (auto e = parser.iterate(padded).get(document)) return parseError(e);
    simdjson::ondemand::json_type type;
    if (auto e = document.type().get(type)) return parseError(e);
    // Checked before get_value(), which On-Demand refuses for a document that is a lone scalar;
    // this way the message is the one the DOM path gives.
    if (type != simdjson::ondemand::json_type::array && type != simdjson::ondemand::json_type::object)
        return Error{"not JSON: the top level is not an array or an object"};
    simdjson::ondemand::value root;
    if (auto e = document.get_value().get(root)) return parseError(e);
    Value out;
    if (auto e = OnDemandBuilder().build(root, depth, out)) return parseError(e);
    // Comes after the build because On-Demand does not look beyond the root by itself: [1] 2
    // builds without an error and is refused only here.
    if (Status end = checkNothingFollows(document); !end) return end.error();
    return out;
}

// Call it once the root has been read to its end. OUT_OF_BOUNDS then means that no token is left;
// a location, or another error, means that something still follows.
Status checkNothingFollows(simdjson::ondemand::document& document) {
    if (document.current_location().error() != simdjson::OUT_OF_BOUNDS)
        return Error{"not valid JSON: " + plainly(simdjson::TRAILING_CONTENT)};
    return {};
}

// A reader for level 3 gives its tree a limit of kMaxDepth - 2. A failed allocation is remembered
// in ready_, and read() reports it.
PartReader::PartReader(std::size_t depth)
    // The tree keeps this nesting limit as it grows: the levels above the part count too.
    : depth_(depth), ready_(tree_.allocate(4096, kMaxDepth - (depth - 1)) == simdjson::SUCCESS) {}

// Tries the DOM parser first and goes to On-Demand only over a number. With a null `out` the part
// is checked and nothing is handed back. `padded` promises readable bytes behind the part, which
// spares the parser a copy. `owner`, when given, is the buffer `part` lies in; it is emptied once
// the DOM parse has succeeded, and `part` must not be used after that.
Status PartReader::read(std::string_view part, Value* out, bool padded, TextBuffer* owner) {
    if (!ready_) return parseError(simdjson::MEMALLOC);
    growParser(tree_, part.size(), kMaxDepth - (depth_ - 1));
    simdjson::dom::element root;
    auto error = tree_.parse(part.data(), part.size(), /*realloc_if_needed=*/!padded).get(root);
    // These codes cover numbers that are merely too big as well as malformed ones. The slow path
    // tells them apart by reading the part again from its start: it keeps an integer beyond 64
    // bits as text and refuses 01.
    if (error == simdjson::NUMBER_ERROR || error == simdjson::NUMBER_OUT_OF_RANGE) {
        if (!slowPath_) slowPath_ = std::make_unique<simdjson::ondemand::parser>();
        Result<Value> slow = parseOnDemand(*slowPath_, part, depth_);
        if (!slow) return slow.error();
        if (out) *out = std::move(slow).value();
        return {};
    }
    if (error) return parseError(error);
    if (!root.is_array() && !root.is_object())
        return Error{"not JSON: the top level is not an array or an object"};
    // The parser holds its own copy of every text now: let the input go before the values
    // are built, so that the two are never held at once.
    if (owner) *owner = TextBuffer();
    if (out) *out = fromDom(root);
    return {};
}

namespace {

// An On-Demand value read at the reader's level: an array or object from its own text by
// the reader, a scalar in place. `out` is built when given; `part`, when given, is set to
// the text an array or object was read from (it runs to the token after the value).
Status readValue(simdjson::ondemand::value value, PartReader& reader, Value* out, std::string_view* part) {
    namespace ondemand = simdjson::ondemand;
    ondemand::json_type type;
    if (auto e = value.type().get(type)) return parseError(e);
    std::string_view text;
    if (type == ondemand::json_type::object) {
        ondemand::object object;
        if (auto e = value.get_object().get(object)) return parseError(e);
        if (auto e = object.raw_json().get(text)) return parseError(e);
    } else if (type == ondemand::json_type::array) {
        ondemand::array array;
        if (auto e = value.get_array().get(array)) return parseError(e);
        if (auto e = array.raw_json().get(text)) return parseError(e);
    } else {
        Value scalar;
        // A scalar is built even when the caller wants only a check, since building is what checks
        // it. `part` stays untouched in this case.
        if (auto e = buildOnDemand(value, reader.depth(), out ? *out : scalar)) return parseError(e);
        return {};
    }
    if (part) *part = text;
    return reader.read(text, out);
}

}  // namespace

Status checkElements(simdjson::ondemand::array array, PartReader& reader, ElementsFound& found) {
    for (auto item : array) {
        simdjson::ondemand::value element;
        if (auto e = item.get(element)) return parseError(e);
        simdjson::ondemand::json_type type;
        if (auto e = element.type().get(type)) return parseError(e);
        // Once false it stays false: in [{}, 1, {}] the 1 settles it, the place kept for the first
        // element is dropped, and none is kept for the third.
        found.allObjects = found.allObjects && type == simdjson::ondemand::json_type::object;
        std::string_view part;
        if (Status read = readValue(element, reader, nullptr, &part); !read) return read;
        if (found.from && found.allObjects) {
            // Offsets count from found.from, which must be the start of the text the array lies
            // in. They fit 32 bits because simdjson takes no text longer than
            // SIMDJSON_MAXSIZE_BYTES, which is below 4 GiB.
            if (found.count == 0) found.objects.next = static_cast<std::uint32_t>(part.data() - found.from);
            found.objects.ends.push_back(static_cast<std::uint32_t>(part.data() + part.size() - found.from));
        } else if (!found.objects.ends.empty()) {
            found.objects = ObjectElements();  // not an array of objects: no places to keep
        }
        ++found.count;
    }
    return {};
}

Result<Value> ObjectElements::take(std::string_view text, PartReader& reader) {
    if (taken == ends.size()) return Error{"no element is left"};
    // In [{"a":1}, {"b":2}] checkElements leaves next = 1 and ends = 8 and 17, the places of the
    // comma and the bracket. The first call reads 7 bytes from 1, then looks for the next start
    // from 9 and finds 10; the second reads 7 bytes from 10. `text` must be the one those offsets
    // were counted in.
    const std::size_t end = ends[taken];
    Value built;
    // A failed read leaves `next` and `taken` as they were, so a further call tries the same
    // element again.
    if (Status read = reader.read(text.substr(next, end - next), &built); !read) return read.error();
    ++taken;
    // Past the "," (or "]") and the white space after it.
    const std::size_t following = text.find_first_not_of(" \t\r\n", end + 1);
    next = static_cast<std::uint32_t>(following == std::string_view::npos ? text.size() : following);
    return built;
}

}  // namespace detail

using namespace detail;

namespace {

// The calling thread's parser, made afresh once it has grown beyond kKeptCapacity.
Result<Value> parseBody(std::string_view body, bool padded, TextBuffer* owner) {
    // One reader per thread, so calls on different threads share no buffers, and calls on the same
    // thread reuse what earlier ones allocated.
    thread_local std::unique_ptr<PartReader> whole = std::make_unique<PartReader>(1);
    Value value;
    const Status read = whole->read(body, &value, padded, owner);
    // Done after the read whether it succeeded or not; `value` owns its text, so replacing the
    // reader does not touch it.
    if (whole->capacity() > kKeptCapacity) whole = std::make_unique<PartReader>(1);
    if (!read) return read.error();
    return value;
}

}  // namespace

// The body is a view into `text`, and the address of `text` goes along so that the reader can
// empty the buffer between parsing and building.
Result<Value> parse(TextBuffer text) { return parseBody(skipByteOrderMark(text.text()), true, &text); }

// The caller keeps the text here. `padded` may be true only when the bytes simdjson reads past the
// end are there to be read.
Result<Value> parse(std::string_view text, bool padded) { return parseBody(skipByteOrderMark(text), padded, nullptr); }

// Holds one of two forms: when `whole` is set it answers each question and `root` is not to be
// read; otherwise `root` does, and it points into `parser`.
struct Document::Impl {
    simdjson::dom::parser parser{simdjson::SIMDJSON_MAXSIZE_BYTES};
    simdjson::dom::element root;
    std::optional<Value> whole;  // the slow path's values, for numbers the parser refuses

    // The root object's member `key`: its last value, as parse() keeps it.
    std::optional<simdjson::dom::element> member(std::string_view key) const {
        simdjson::dom::object object;
        if (root.get_object().get(object)) return std::nullopt;
        std::optional<simdjson::dom::element> found;
        // Runs to the end without stopping at a match, because a later repeat of the key wins.
        // Each lookup therefore walks all the members.
        for (simdjson::dom::key_value_pair field : object)
            if (field.key == key) found = field.value;
        return found;
    }
};

Document::Document(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here, where Impl is a complete type, as unique_ptr needs in order to delete it. A
// Document that has been moved from has no Impl, and its other methods must not be called.
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;
Document::~Document() = default;

bool Document::isArray() const { return impl_->whole ? impl_->whole->isArray() : impl_->root.is_array(); }

bool Document::empty() const {
    if (impl_->whole) {
        const Value& whole = *impl_->whole;
        return whole.isArray() ? whole.asArray()->empty() : whole.asObject()->empty();
    }
    simdjson::dom::array array;
    // get() returns an error code, so the negation means that the root is an array. If it is not,
    // it must be an object, since parseDocument lets no other root through; that is why
    // value_unsafe() will do below.
    if (!impl_->root.get_array().get(array)) return array.begin() == array.end();
    simdjson::dom::object object = impl_->root.get_object().value_unsafe();
    return object.begin() == object.end();
}

bool Document::hasMember(std::string_view key) const {
    if (impl_->whole) return impl_->whole->find(key) != nullptr;
    return impl_->member(key).has_value();
}

// nullopt stands both for a missing member and for one that is not a text: with {"a":"x","a":1}
// the last "a" counts, so there is none. The view points into memory the Impl owns and lasts as
// long as that does, even when the Document is moved.
std::optional<std::string_view> Document::memberText(std::string_view key) const {
    if (impl_->whole) {
        const Value* member = impl_->whole->find(key);
        const std::string* text = member ? member->asString() : nullptr;
        return text ? std::optional<std::string_view>(*text) : std::nullopt;
    }
    const std::optional<simdjson::dom::element> member = impl_->member(key);
    std::string_view text;
    if (!member || member->get_string().get(text)) return std::nullopt;
    return text;
}

Result<Document> parseDocument(TextBuffer text) {
    // On the heap before anything is parsed: `root` will point into the parser beside it, so the
    // two must stay where they are when the Document moves.
    auto impl = std::make_unique<Document::Impl>();
    std::string_view body = skipByteOrderMark(text.text());
    growParser(impl->parser, body.size());
    auto error = impl->parser.parse(body.data(), body.size(), /*realloc_if_needed=*/false).get(impl->root);
    if (error == simdjson::NUMBER_ERROR || error == simdjson::NUMBER_OUT_OF_RANGE) {
        // Lets go of the DOM parser's buffers before the slow path takes memory of its own. `text`
        // must stay, because the body is read again from its start.
        impl->parser = simdjson::dom::parser{};
        simdjson::ondemand::parser onDemand;
        Result<Value> whole = parseOnDemand(onDemand, body);
        if (!whole) return whole.error();
        impl->whole = std::move(whole).value();
        return Document(std::move(impl));
    }
    if (error) return parseError(error);
    if (!impl->root.is_array() && !impl->root.is_object())
        return Error{"not JSON: the top level is not an array or an object"};
    // The parser holds its own copy of every text now.
    text = TextBuffer();
    return Document(std::move(impl));
}

}  // namespace pellora::json
