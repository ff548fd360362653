// SPDX-License-Identifier: MIT
// Reading a whole file as UTF-8 text, the way a dropped file is read.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace pellora {

// A file's bytes followed by zeroed padding, so that the JSON reader can parse it in place.
class TextBuffer {
public:
    TextBuffer() = default;
    explicit TextBuffer(std::string_view text);

    std::string_view text() const { return {storage_.data(), size_}; }
    // The bytes after text().end() are readable padding (see json::kReadPadding).
    bool padded() const { return true; }

private:
    friend Result<TextBuffer> readTextFile(const std::filesystem::path& path);
    std::string storage_ = std::string(64, '\0');
    std::size_t size_ = 0;
};

// Fails with the system's description (without the path) when the path cannot be opened or read, is not a
// regular file (a folder, a FIFO), or its bytes are not valid UTF-8.
Result<TextBuffer> readTextFile(const std::filesystem::path& path);

// The raw bytes of a regular file, with the same refusals but no UTF-8 check.
Result<std::string> readFileBytes(const std::filesystem::path& path);

bool isValidUtf8(std::string_view bytes);

}  // namespace pellora
