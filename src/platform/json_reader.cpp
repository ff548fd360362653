// SPDX-License-Identifier: MIT
#include "platform/json_reader.h"

#include <optional>

#include <simdjson.h>

#include "platform/json_reader_detail.h"
#include "platform/large_memory.h"
#include "platform/text_file.h"

namespace pellora::json {
namespace detail {

// Grows the parser for `size` bytes, its large buffers advised to use huge pages before
// anything touches them. The sizes advised are lower bounds of what simdjson allocates.
void growParser(simdjson::dom::parser& parser, std::size_t size, std::size_t maxDepth = kMaxDepth) {
    if (size <= parser.capacity() || size < kHugePagesFrom) return;
    if (parser.allocate(size, maxDepth) != simdjson::SUCCESS) return;  // parse() reports it
    adviseHugePages(parser.doc.tape.get(), (size + 3) * sizeof(std::uint64_t));
    adviseHugePages(parser.doc.string_buf.get(), size / 3 * 5);
    if (parser.implementation)
        adviseHugePages(parser.implementation->structural_indexes.get(), size * sizeof(std::uint32_t));
}

std::string_view skipByteOrderMark(std::string_view text) {
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return text;
}

char firstSignificantCharacter(std::string_view text) {
    text = skipByteOrderMark(text);
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    return start == std::string_view::npos ? '\0' : text[start];
}

PartReader::PartReader(std::size_t depth)
    // The tree keeps this nesting limit as it grows: the levels above the part count too.
    : depth_(depth), ready_(tree_.allocate(4096, kMaxDepth - (depth - 1)) == simdjson::SUCCESS) {}

Status PartReader::read(std::string_view part, Value* out, bool padded, TextBuffer* owner) {
    if (!ready_) return parseError(simdjson::MEMALLOC);
    growParser(tree_, part.size(), kMaxDepth - (depth_ - 1));
    simdjson::dom::element root;
    auto error = tree_.parse(part.data(), part.size(), /*realloc_if_needed=*/!padded).get(root);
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
        found.allObjects = found.allObjects && type == simdjson::ondemand::json_type::object;
        std::string_view part;
        if (Status read = readValue(element, reader, nullptr, &part); !read) return read;
        if (found.from && found.allObjects) {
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
    const std::size_t end = ends[taken];
    Value built;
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
    thread_local std::unique_ptr<PartReader> whole = std::make_unique<PartReader>(1);
    Value value;
    const Status read = whole->read(body, &value, padded, owner);
    if (whole->capacity() > kKeptCapacity) whole = std::make_unique<PartReader>(1);
    if (!read) return read.error();
    return value;
}

}  // namespace

Result<Value> parse(TextBuffer text) { return parseBody(skipByteOrderMark(text.text()), true, &text); }

Result<Value> parse(std::string_view text, bool padded) { return parseBody(skipByteOrderMark(text), padded, nullptr); }

struct Document::Impl {
    simdjson::dom::parser parser{simdjson::SIMDJSON_MAXSIZE_BYTES};
    simdjson::dom::element root;
    std::optional<Value> whole;  // the slow path's values, for numbers the parser refuses

    // The root object's member `key`: its last value, as parse() keeps it.
    std::optional<simdjson::dom::element> member(std::string_view key) const {
        simdjson::dom::object object;
        if (root.get_object().get(object)) return std::nullopt;
        std::optional<simdjson::dom::element> found;
        for (simdjson::dom::key_value_pair field : object)
            if (field.key == key) found = field.value;
        return found;
    }
};

Document::Document(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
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
    if (!impl_->root.get_array().get(array)) return array.begin() == array.end();
    simdjson::dom::object object = impl_->root.get_object().value_unsafe();
    return object.begin() == object.end();
}

bool Document::hasMember(std::string_view key) const {
    if (impl_->whole) return impl_->whole->find(key) != nullptr;
    return impl_->member(key).has_value();
}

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
    auto impl = std::make_unique<Document::Impl>();
    std::string_view body = skipByteOrderMark(text.text());
    growParser(impl->parser, body.size());
    auto error = impl->parser.parse(body.data(), body.size(), /*realloc_if_needed=*/false).get(impl->root);
    if (error == simdjson::NUMBER_ERROR || error == simdjson::NUMBER_OUT_OF_RANGE) {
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
