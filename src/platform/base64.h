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
// final group is refused), or the "=" padding is misplaced.
std::optional<std::string> decodeBase64(std::string_view text);

// The same, into a padded buffer that the JSON reader parses in place.
std::optional<TextBuffer> decodeBase64Text(std::string_view text);

}  // namespace pellora
