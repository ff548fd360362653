// SPDX-License-Identifier: MIT
#include "platform/json_object_stream.h"

#include <simdjson.h>

#include "platform/json_reader.h"
#include "platform/json_reader_detail.h"

namespace pellora::json {

namespace ondemand = simdjson::ondemand;
using detail::parseError;

// On-Demand walks the root object over the parser's index of the text and builds
// nothing. Each array or object below it is read on its own by a PartReader (the member
// array's elements at level 3, other members' values at level 2), with the limits that
// apply at those levels. So the whole text is checked before anything is built, and
// only one element at a time is ever held in the parser's tree form.
struct ObjectStream::Impl {
    explicit Impl(TextBuffer buffer) : text(std::move(buffer)) {}

    TextBuffer text;
    ondemand::parser parser{simdjson::SIMDJSON_MAXSIZE_BYTES};
    ondemand::document document;
    detail::PartReader memberReader{2};
    detail::PartReader elementReader{3};

    std::size_t memberCount = 0;
    std::optional<std::size_t> memberAt;     // index of the last member named by the key
    std::optional<std::size_t> objectCount;  // its elements, when all are objects

    ondemand::array_iterator next;
    std::size_t left = 0;  // elements not yet taken

    Status check(std::string_view key);
    Status findElements();

private:
    simdjson::error_code checkValue(ondemand::value value, std::size_t depth, Status& refused);
    simdjson::error_code checkArrayOfObjects(ondemand::value value, Status& refused);
};

namespace {

// The text of the array or object that `value` is, consumed.
simdjson::error_code containerText(ondemand::value value, ondemand::json_type type, std::string_view& text) {
    if (type == ondemand::json_type::object) {
        ondemand::object object;
        if (auto e = value.get_object().get(object)) return e;
        return object.raw_json().get(text);
    }
    ondemand::array array;
    if (auto e = value.get_array().get(array)) return e;
    return array.raw_json().get(text);
}

}  // namespace

// A value at level `depth` (2 or 3): arrays and objects go to that level's reader, whose
// refusal is reported through `refused`; scalars are read in place.
simdjson::error_code ObjectStream::Impl::checkValue(ondemand::value value, std::size_t depth, Status& refused) {
    ondemand::json_type type;
    if (auto e = value.type().get(type)) return e;
    if (type != ondemand::json_type::object && type != ondemand::json_type::array) {
        Value scalar;
        return detail::buildOnDemand(value, depth, scalar);
    }
    std::string_view part;
    if (auto e = containerText(value, type, part)) return e;
    refused = (depth == 2 ? memberReader : elementReader).read(part, nullptr);
    return simdjson::SUCCESS;
}

// The named member: checked element by element, counted when all are objects.
simdjson::error_code ObjectStream::Impl::checkArrayOfObjects(ondemand::value value, Status& refused) {
    objectCount.reset();
    ondemand::json_type type;
    if (auto e = value.type().get(type)) return e;
    if (type != ondemand::json_type::array) return checkValue(value, 2, refused);

    ondemand::array array;
    if (auto e = value.get_array().get(array)) return e;
    std::size_t count = 0;
    bool allObjects = true;
    for (auto item : array) {
        ondemand::value element;
        if (auto e = item.get(element)) return e;
        ondemand::json_type elementType;
        if (auto e = element.type().get(elementType)) return e;
        allObjects = allObjects && elementType == ondemand::json_type::object;
        if (auto e = checkValue(element, 3, refused)) return e;
        if (!refused) return simdjson::SUCCESS;
        ++count;
    }
    if (allObjects) objectCount = count;
    return simdjson::SUCCESS;
}

Status ObjectStream::Impl::check(std::string_view key) {
    const std::string_view body = detail::skipByteOrderMark(text.text());
    if (auto e = parser.iterate(body.data(), body.size(), body.size() + kReadPadding).get(document))
        return parseError(e);
    ondemand::object root;
    if (auto e = document.get_object().get(root)) return parseError(e);
    for (auto field : root) {
        std::string_view name;
        if (auto e = field.unescaped_key().get(name)) return parseError(e);
        const bool named = name == key;
        ondemand::value value;
        if (auto e = field.value().get(value)) return parseError(e);
        Status refused;
        auto e = named ? checkArrayOfObjects(value, refused) : checkValue(value, 2, refused);
        if (e) return parseError(e);
        if (!refused) return refused;
        if (named) memberAt = memberCount;
        ++memberCount;
    }
    if (document.current_location().error() != simdjson::OUT_OF_BOUNDS)
        return Error{"not valid JSON (text after the end of the document)"};
    return {};
}

// Walks the checked text again, up to the named member's first element.
Status ObjectStream::Impl::findElements() {
    document.rewind();
    ondemand::object root;
    if (auto e = document.get_object().get(root)) return parseError(e);
    std::size_t index = 0;
    for (auto field : root) {
        if (index++ != *memberAt) continue;
        ondemand::array array;
        if (auto e = field.value().get_array().get(array)) return parseError(e);
        if (auto e = array.begin().get(next)) return parseError(e);
        left = *objectCount;
        return {};
    }
    return Error{"not valid JSON (the member is gone)"};
}

bool startsWithObject(std::string_view text) {
    text = detail::skipByteOrderMark(text);
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    return start != std::string_view::npos && text[start] == '{';
}

Result<ObjectStream> ObjectStream::open(TextBuffer text, std::string_view key) {
    auto impl = std::make_unique<Impl>(std::move(text));
    if (Status checked = impl->check(key); !checked) return Error{checked.reason()};
    if (impl->objectCount && *impl->objectCount > 0)
        if (Status found = impl->findElements(); !found) return Error{found.reason()};
    return ObjectStream(std::move(impl));
}

ObjectStream::ObjectStream(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ObjectStream::ObjectStream(ObjectStream&&) noexcept = default;
ObjectStream& ObjectStream::operator=(ObjectStream&&) noexcept = default;
ObjectStream::~ObjectStream() = default;

bool ObjectStream::empty() const { return impl_->memberCount == 0; }
bool ObjectStream::hasMember() const { return impl_->memberAt.has_value(); }
std::optional<std::size_t> ObjectStream::objectCount() const { return impl_->objectCount; }

Result<Value> ObjectStream::next() {
    if (impl_->left == 0) return Error{"no element is left"};
    ondemand::object object;
    std::string_view part;
    if (auto e = (*impl_->next).get_object().get(object)) return parseError(e);
    if (auto e = object.raw_json().get(part)) return parseError(e);
    ++impl_->next;
    --impl_->left;
    Value element;
    if (Status read = impl_->elementReader.read(part, &element); !read) return Error{read.reason()};
    return element;
}

}  // namespace pellora::json
