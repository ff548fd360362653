// SPDX-License-Identifier: MIT
// Stored JSON text, as the extension keeps JSON inside a property-list string: a
// quotation mark, the JSON text with a backslash before each of its quotation marks, and
// a closing quotation mark.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/json_value.h"
#include "platform/text_file.h"

namespace pellora::import {

// Every backslash-quote pair (left to right, not overlapping) becomes a quote; then the
// first and the last character (not byte) are removed. Fewer than two characters left
// gives the empty text.
std::string unwrapStoredJson(std::string_view text);

// unwrapStoredJson, then parsed; a JSON object, or an empty one when the text holds none.
json::Value readStoredObject(std::string_view text);

// unwrapStoredJson into `out`, which has room for text.size() bytes and may be where the
// text itself starts (or any place before it in the same buffer); the size written.
std::size_t unwrapStoredJsonInto(std::string_view text, char* out);

// The unwrapped text in a padded buffer; empty when there is no memory for it (and then
// read as holding no JSON object).
TextBuffer unwrappedStoredJson(std::string_view text);

// Parses an unwrapped text: a JSON object, or an empty one when the text holds none.
json::Value parseStoredObject(TextBuffer unwrapped);

}  // namespace pellora::import
