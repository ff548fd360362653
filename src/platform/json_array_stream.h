// SPDX-License-Identifier: MIT
// A large JSON document with an array at its root, read without holding it whole in any
// form but its text. Opening checks the whole text as parse() would (the same texts are
// refused); then, when all elements are objects, they are built as Values one at a time,
// each the value parse() would give it.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "platform/json_value.h"
#include "platform/result.h"
#include "platform/text_file.h"

namespace pellora::json {

// Whether the text (after a byte-order mark and white space) starts an array.
bool startsWithArray(std::string_view text);

class ArrayStream {
public:
    // Checks `text`, which must start an array. The stream keeps the text.
    static Result<ArrayStream> open(TextBuffer text);

    ArrayStream(ArrayStream&&) noexcept;
    ArrayStream& operator=(ArrayStream&&) noexcept;
    ~ArrayStream();

    std::size_t size() const;
    bool allObjects() const;  // true for the empty array too

    // The next element, built, while elements remain (size() of them); only when all
    // elements are objects. The memory of the text before it goes back to the system as
    // the elements are taken (for a large text), so that the elements built and the text
    // not yet read are never held twice over.
    Result<Value> next();
    // The bytes of the text before the next element: how far the reading has come.
    std::size_t consumed() const;

private:
    struct Impl;
    explicit ArrayStream(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace pellora::json
