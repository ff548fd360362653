// SPDX-License-Identifier: MIT
#include "platform/json_array_stream.h"

#include <simdjson.h>

#include "platform/json_reader.h"
#include "platform/json_reader_detail.h"

namespace pellora::json {

namespace ondemand = simdjson::ondemand;
using detail::parseError;

// On-Demand walks the root array once over the parser's index of the text; each element
// that is an array or an object is read on its own from its text at level 2, which checks
// it. The walk keeps where each element ends when all are objects; then the parser and its
// index are let go, and an element is built from its own text when it is taken.
struct ArrayStream::Impl {
    explicit Impl(TextBuffer buffer) : text(std::move(buffer)), body(detail::skipByteOrderMark(text.text())) {}

    TextBuffer text;
    std::string_view body;  // the text after a byte-order mark
    detail::PartReader elementReader{2};
    detail::ElementsFound found;
    std::size_t releasedTo = 0;  // the text before it has gone back to the system

    std::size_t consumed() const { return static_cast<std::size_t>(body.data() - text.text().data()) + found.objects.next; }
    // In steps, so that giving back costs one system call for many elements.
    void releaseRead() {
        const std::size_t read = consumed();
        if (read - releasedTo < kReleaseStep) return;
        text.releaseBefore(read);
        releasedTo = read;
    }
    static constexpr std::size_t kReleaseStep = std::size_t{16} << 20;

    Status check() {
        ondemand::parser parser{simdjson::SIMDJSON_MAXSIZE_BYTES};
        ondemand::document document;
        if (auto e = parser.iterate(body.data(), body.size(), body.size() + kReadPadding).get(document))
            return parseError(e);
        ondemand::array root;
        if (auto e = document.get_array().get(root)) return parseError(e);
        found.from = body.data();
        if (Status checked = detail::checkElements(root, elementReader, found); !checked) return checked;
        return detail::checkNothingFollows(document);
    }
};

bool startsWithArray(std::string_view text) { return detail::firstSignificantCharacter(text) == '['; }

Result<ArrayStream> ArrayStream::open(TextBuffer text) {
    auto impl = std::make_unique<Impl>(std::move(text));
    if (Status checked = impl->check(); !checked) return checked.error();
    return ArrayStream(std::move(impl));
}

ArrayStream::ArrayStream(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ArrayStream::ArrayStream(ArrayStream&&) noexcept = default;
ArrayStream& ArrayStream::operator=(ArrayStream&&) noexcept = default;
ArrayStream::~ArrayStream() = default;

std::size_t ArrayStream::size() const { return impl_->found.count; }
bool ArrayStream::allObjects() const { return impl_->found.allObjects; }

Result<Value> ArrayStream::next() {
    if (!impl_->found.allObjects) return Error{"the array holds an element that is not an object"};
    Result<Value> element = impl_->found.objects.take(impl_->body, impl_->elementReader);
    impl_->releaseRead();
    return element;
}

std::size_t ArrayStream::consumed() const { return impl_->consumed(); }

}  // namespace pellora::json
