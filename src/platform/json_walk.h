// SPDX-License-Identifier: MIT
// Walking a JSON text with simdjson's On-Demand parser, for a reader that takes a few
// members of a large document and skips the rest without building values: members by their
// keys, texts as views into the document's own text where they hold no escape (unescaped and
// kept apart where they do), and the refusals of the parser in short words.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include <simdjson.h>

#include "platform/result.h"
#include "platform/text_file.h"

namespace pellora::json {

// The texts a walk reads: the document's own text, and the few texts that had to be
// unescaped (in a deque, so that views into them stay put).
struct WalkTexts {
    TextBuffer text;
    std::deque<std::string> unescaped;
};

// The member's key and value, or the parser's refusal; a key without escapes is read where
// it stands.
simdjson::error_code member(simdjson::simdjson_result<simdjson::ondemand::field>& field, std::string_view& key,
                            simdjson::ondemand::value& value);

// A text value as it stands between its quotes when it holds no escape, else unescaped and
// kept in `texts`; none when the value is no text.
std::optional<std::string_view> textView(simdjson::ondemand::value value, WalkTexts& texts);

// The value's number, when it is one.
std::optional<double> numberOf(simdjson::ondemand::value value);
// The value's boolean; false when it is none.
bool isTrue(simdjson::ondemand::value value);

// The refusal of a text the parser stopped at (json_reader's words).
Error walkError(simdjson::error_code code);
// The document's text without a byte-order mark, for the parser (the padding after it is
// the text buffer's).
std::string_view walkBody(const TextBuffer& text);
// After the document's root has been read: the refusal of any text that follows it.
Status walkEnd(simdjson::ondemand::document& document);

}  // namespace pellora::json
