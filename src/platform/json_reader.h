// SPDX-License-Identifier: MIT
// Reading JSON text (RFC 8259) into a Value.
//  - the top level must be an array or an object; a bare scalar fails;
//  - invalid UTF-8 fails; a leading byte-order mark is skipped;
//  - nesting deeper than 1024 levels fails cleanly;
//  - of duplicate keys the last value wins (at the first key's place);
//  - every valid number is accepted and keeps its value, integers beyond 64 bits included.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/json_value.h"
#include "platform/result.h"
#include "platform/text_file.h"

namespace pellora::json {

// Bytes a caller may leave readable after the text so that parsing needs no copy.
using pellora::kReadPadding;

// Parses with a parser kept for the calling thread: the first parse of a large document
// costs its allocation, later ones reuse it. `padded`: the kReadPadding bytes after
// text.end() belong to the same allocation.
Result<Value> parse(std::string_view text, bool padded = false);
// Parses a file's text and frees it as soon as the parser no longer needs it, before
// the values are built: the text and its values are never held at the same time.
Result<Value> parse(TextBuffer text);

// A parsed document kept in the parser's compact form, for a document whose few texts
// are wanted without building it whole as Values (the data-URL backup's object, whose
// "data" text is most of it). Reads every text the way parse() does and gives the same
// values (of duplicate keys the last one counts).
class Document {
public:
    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;
    ~Document();

    bool isArray() const;   // otherwise an object
    bool empty() const;     // no elements, or no members

    // Members of a root object, by key.
    bool hasMember(std::string_view key) const;
    // A text member's text, valid while the document lives.
    std::optional<std::string_view> memberText(std::string_view key) const;

private:
    friend Result<Document> parseDocument(TextBuffer text);
    struct Impl;
    explicit Document(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Parses a file's text (freed once parsed, as with parse()) into a Document.
Result<Document> parseDocument(TextBuffer text);

}  // namespace pellora::json
