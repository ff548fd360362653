// SPDX-License-Identifier: MIT
// Reading a whole file as UTF-8 text, the way a dropped file is read.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/large_memory.h"
#include "platform/result.h"

namespace pellora {

// A file's bytes followed by kReadPadding zeroed bytes, so that the JSON reader can parse
// it in place.
class TextBuffer {
public:
    TextBuffer();
    explicit TextBuffer(std::string_view text);

    // A zeroed buffer of `size` bytes for a caller to fill and then truncate() to what it
    // filled; empty when the memory could not be had.
    static TextBuffer ofSize(std::size_t size);
    char* data() { return storage_.data(); }
    // Cuts the text to `size` bytes (at most its size now); the padding after stays zeroed
    // and the memory after the padding goes back to the system.
    void truncate(std::size_t size);

    std::string_view text() const { return {storage_.data(), size_}; }

    // For a reader done with the text before `offset`: the memory of the whole pages before it
    // goes back to the system where the text has a mapping of its own (a large text), and
    // they read as zero bytes after. A small text stays as it is.
    void releaseBefore(std::size_t offset) { storage_.releaseBefore(offset < size_ ? offset : size_); }

private:
    friend Result<TextBuffer> readTextFile(const std::filesystem::path& path);
    friend Result<TextBuffer> readFileBytes(const std::filesystem::path& path);
    LargeBuffer storage_;
    std::size_t size_ = 0;
};

// Fails with the system's description (without the path) when the path cannot be opened or read, is not a
// regular file (a folder, a FIFO), or its bytes are not valid UTF-8: NotFound when the path names nothing,
// Unreadable otherwise.
Result<TextBuffer> readTextFile(const std::filesystem::path& path);

// The raw bytes of a regular file, padded alike, with the same refusals but no UTF-8 check.
Result<TextBuffer> readFileBytes(const std::filesystem::path& path);

// The first `size` bytes of a regular file (all of a shorter one), with the same refusals and
// no UTF-8 check.
Result<std::string> readFirstBytes(const std::filesystem::path& path, std::size_t size);

bool isValidUtf8(std::string_view bytes);

}  // namespace pellora
