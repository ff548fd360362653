// SPDX-License-Identifier: MIT
// A large JSON document with an object at its root, read without holding it whole in
// any form but its text: opening checks the whole text as parse() would (the same texts
// are refused), then the elements of one member array are built as Values one at a
// time, each the value parse() would give it.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/json_value.h"
#include "platform/result.h"
#include "platform/text_file.h"

namespace pellora::json {

// Whether the text (after a byte-order mark and white space) starts an object.
bool startsWithObject(std::string_view text);

class ObjectStream {
public:
    // Checks `text`, which must start an object, and finds its member `key` (the last of
    // members so named, as parse() keeps it). The stream keeps the text.
    static Result<ObjectStream> open(TextBuffer text, std::string_view key);

    ObjectStream(ObjectStream&&) noexcept;
    ObjectStream& operator=(ObjectStream&&) noexcept;
    ~ObjectStream();

    bool empty() const;      // the object has no members
    bool hasMember() const;  // a member is named `key`
    // Its number of elements when the member is an array of objects only.
    std::optional<std::size_t> objectCount() const;

    // The member's next element, while elements remain (objectCount() of them).
    Result<Value> next();

private:
    struct Impl;
    explicit ObjectStream(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace pellora::json
