// SPDX-License-Identifier: MIT
// Strict RFC 4648 base64 decoding, as the data-URL backups need it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/text_file.h"

namespace pellora {

// The decoded bytes, or nothing when any character lies outside the alphabet (white
// space and line breaks included), the length is not a multiple of four (an unpadded
// final group is refused), the "=" padding is misplaced, or the final group's unused bits
// are not zero.
std::optional<std::string> decodeBase64(std::string_view text);

// The same, over the buffer's own bytes: its text from `from` on is decoded into the
// buffer's start, and the buffer then holds the decoded bytes (the memory it no longer
// needs given back). False when the text is refused; the buffer's text is then undefined.
bool decodeBase64InPlace(TextBuffer& buffer, std::size_t from = 0);

}  // namespace pellora
