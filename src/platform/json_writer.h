// SPDX-License-Identifier: MIT
// Writing JSON text. Our own writer, because the output rules are exact:
//  - in strings `"` is `\"`, `\` is `\\`, `/` is `\/` (unless Slash::Plain), control
//    characters are `\n`, `\t`, ... or `\u00XX`; everything else is written as UTF-8;
//  - compact: one line, no insignificant white space, members in their own order;
//  - pretty: two-space indented lines, every object's keys in ascending byte order.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "platform/json_value.h"

namespace pellora::json {

enum class Slash { Escaped, Plain };

void appendCompact(std::string& out, const Value& value);
std::string writeCompact(const Value& value);

// A compact JSON array of these values, without building the array first (the records of
// an export, the windows of a session), sized ahead and written in one pass.
std::string writeCompactArray(std::span<const Value> items);

// `depth` is the indentation level of the line on which the value starts.
void appendPretty(std::string& out, const Value& value, Slash slash = Slash::Escaped, int depth = 0);
std::string writePretty(const Value& value, Slash slash = Slash::Escaped);

void appendQuoted(std::string& out, std::string_view text, Slash slash = Slash::Escaped);
// The text's characters as appendQuoted writes them, without the quotes: a long text can be
// written in pieces cut anywhere, as every escape stands for one byte.
void appendEscaped(std::string& out, std::string_view text, Slash slash = Slash::Escaped);

// The exact number of bytes appendQuoted and appendCompact write, so that an output can be
// sized ahead and filled in one pass.
std::size_t quotedSize(std::string_view text, Slash slash = Slash::Escaped);
std::size_t compactSize(const Value& value);
std::size_t compactArraySize(std::span<const Value> items);

// Makes room for at least `size` bytes in all; a large buffer is advised to use huge pages.
void reserveOutput(std::string& out, std::size_t size);

}  // namespace pellora::json
