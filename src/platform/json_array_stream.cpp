// SPDX-License-Identifier: MIT
#include "platform/json_array_stream.h"

#include <simdjson.h>

#include "platform/json_reader.h"
#include "platform/json_reader_detail.h"

namespace pellora::json {

namespace ondemand = simdjson::ondemand;
using detail::parseError;

// On-Demand walks the root array over the parser's index of the text; each element that
// is an array or an object is read on its own from its text at level 2. The first walk
// checks every element, the second builds them as they are asked for.
struct ArrayStream::Impl {
    explicit Impl(TextBuffer buffer) : text(std::move(buffer)) {}

    TextBuffer text;
    ondemand::parser parser{simdjson::SIMDJSON_MAXSIZE_BYTES};
    ondemand::document document;
    detail::PartReader elementReader{2};
    detail::ElementsFound found;

    ondemand::array_iterator next;
    std::size_t left = 0;  // elements not yet taken

    Status check() {
        const std::string_view body = detail::skipByteOrderMark(text.text());
        if (auto e = parser.iterate(body.data(), body.size(), body.size() + kReadPadding).get(document))
            return parseError(e);
        ondemand::array root;
        if (auto e = document.get_array().get(root)) return parseError(e);
        Status refused;
        if (auto e = detail::checkElements(root, elementReader, found, refused)) return parseError(e);
        if (!refused) return refused;
        if (Status end = detail::checkNothingFollows(document); !end) return end;

        // Back to the first element, for the elements to be built.
        document.rewind();
        if (auto e = document.get_array().get(root)) return parseError(e);
        if (auto e = root.begin().get(next)) return parseError(e);
        left = found.count;
        return {};
    }
};

bool startsWithArray(std::string_view text) { return detail::firstSignificantCharacter(text) == '['; }

Result<ArrayStream> ArrayStream::open(TextBuffer text) {
    auto impl = std::make_unique<Impl>(std::move(text));
    if (Status checked = impl->check(); !checked) return Error{checked.reason()};
    return ArrayStream(std::move(impl));
}

ArrayStream::ArrayStream(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ArrayStream::ArrayStream(ArrayStream&&) noexcept = default;
ArrayStream& ArrayStream::operator=(ArrayStream&&) noexcept = default;
ArrayStream::~ArrayStream() = default;

std::size_t ArrayStream::size() const { return impl_->found.count; }
bool ArrayStream::allObjects() const { return impl_->found.allObjects; }

Result<Value> ArrayStream::next() {
    if (impl_->left == 0) return Error{"no element is left"};
    ondemand::value element;
    if (auto e = (*impl_->next).get(element)) return parseError(e);
    Value built;
    Status refused;
    if (auto e = detail::readValue(element, impl_->elementReader, &built, refused)) return parseError(e);
    if (!refused) return Error{refused.reason()};
    ++impl_->next;
    --impl_->left;
    return built;
}

}  // namespace pellora::json
