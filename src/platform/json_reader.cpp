// SPDX-License-Identifier: MIT
// The reader's public entry points (whole values, documents) and the text and parser
// handling every front end shares.
#include "platform/json_reader.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include <simdjson.h>

#include "platform/json_reader_detail.h"
#include "platform/large_memory.h"
#include "platform/text_file.h"

namespace pellora::json {
namespace detail {

// The sizes advised are lower bounds of what simdjson allocates.
void growParser(simdjson::dom::parser& parser, std::size_t size, std::size_t maxDepth) {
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
