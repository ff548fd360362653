// SPDX-License-Identifier: MIT
// A quick look at the members of a JSON object without parsing it: for telling a file's
// shape from its text before it is read. Strings are skipped with their escapes and nested
// values by their brackets; nothing is checked beyond that, so a text it accepts may still
// be refused when it is read.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

namespace pellora::json {

// The text from the first element of the array that starts `text` (after a byte-order mark
// and white space) to the end; none when `text` starts no array.
std::optional<std::string_view> firstElement(std::string_view text);

// Calls `visit` with each member's key (its raw text between the quotes) and the text from
// the start of its value on, in order, while it returns true: only then is the value
// skipped, so that a look at the first members costs no pass over the rest. False when
// `object` (after white space) does not start an object whose members up to there can be
// told.
bool scanMembers(std::string_view object, const std::function<bool(std::string_view, std::string_view)>& visit);

}  // namespace pellora::json
