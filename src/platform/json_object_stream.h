// SPDX-License-Identifier: MIT
// A large JSON document with an object at its root, read without holding it whole in
// any form but its text. Opening checks the whole text as parse() would (the same texts
// are refused); then each member's value, or each element of a member array, is built
// as a Value when asked for, the value parse() would give it.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/json_value.h"
#include "platform/result.h"
#include "platform/text_file.h"

namespace pellora::json {

// Whether the text (after a byte-order mark and white space) starts an object.
bool startsWithObject(std::string_view text);

class ObjectStream {
public:
    // Checks `text`, which must start an object. The stream keeps the text.
    static Result<ObjectStream> open(TextBuffer text);

    ObjectStream(ObjectStream&&) noexcept;
    ObjectStream& operator=(ObjectStream&&) noexcept;
    ~ObjectStream();

    // The members as parse() keeps them: in file order, a repeated key once, at its
    // first place, with its last value.
    std::size_t size() const;
    const std::string& key(std::size_t member) const;
    std::optional<std::size_t> find(std::string_view key) const;

    // The member's value, built.
    Result<Value> value(std::size_t member);

    // Its number of elements when the member is an array of objects only.
    std::optional<std::size_t> objectCount(std::size_t member) const;
    // The next element of such a member, built; each member keeps its own place.
    Result<Value> nextElement(std::size_t member);

private:
    struct Impl;
    explicit ObjectStream(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace pellora::json
