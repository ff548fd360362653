// SPDX-License-Identifier: MIT
#include "platform/text_file.h"

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <simdjson.h>

#include "platform/posix_io.h"

namespace pellora {
namespace {

// A path that names nothing is a file not found; any other failure, one that cannot be read.
Error readError(int error) {
    return systemError(error, error == ENOENT || error == ENOTDIR ? ErrorKind::NotFound : ErrorKind::Unreadable);
}

// Opens `path` for reading whole; refuses what is not a regular file.
Result<int> openRegularFile(const std::filesystem::path& path, std::size_t& size) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return readError(errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return readError(error);
    }
    if (S_ISDIR(info.st_mode)) {
        ::close(fd);
        return readError(EISDIR);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return Error{"not a regular file", ErrorKind::Unreadable};
    }
    size = static_cast<std::size_t>(info.st_size);
    return fd;
}

// Reads the whole regular file into `out`, followed by `padding` zero bytes.
Status readIntoBuffer(const std::filesystem::path& path, LargeBuffer& out, std::size_t& size,
                      std::size_t padding) {
    std::size_t expected = 0;
    Result<int> opened = openRegularFile(path, expected);
    if (!opened) return opened.error();
    const int fd = opened.value();
    // One byte more than expected tells a file that grew since fstat.
    std::size_t capacity = expected + 1;
    out = LargeBuffer(capacity + padding);
    std::size_t done = 0;
    for (;;) {
        if (!out.ok()) {
            ::close(fd);
            return readError(ENOMEM);
        }
        const Result<std::size_t> read = readUpTo(fd, out.data() + done, capacity - done, ErrorKind::Unreadable);
        if (!read) {
            ::close(fd);
            return read.error();
        }
        done += read.value();
        if (done < capacity) break;
        capacity = capacity * 2 + 4096;
        LargeBuffer bigger(capacity + padding);
        if (bigger.ok()) std::memcpy(bigger.data(), out.data(), done);
        out = std::move(bigger);
    }
    ::close(fd);
    size = done;
    return {};
}

}  // namespace

TextBuffer::TextBuffer() : storage_(kReadPadding) {}

TextBuffer::TextBuffer(std::string_view text) : storage_(text.size() + kReadPadding) {
    if (!storage_.ok()) return;  // out of memory: an empty text
    if (!text.empty()) std::memcpy(storage_.data(), text.data(), text.size());
    size_ = text.size();
}

TextBuffer TextBuffer::ofSize(std::size_t size) {
    TextBuffer buffer;
    LargeBuffer storage(size + kReadPadding);
    if (!storage.ok()) return buffer;
    buffer.storage_ = std::move(storage);
    buffer.size_ = size;
    return buffer;
}

void TextBuffer::truncate(std::size_t size) {
    if (size >= size_) return;
    std::memset(storage_.data() + size, 0, std::min(size_ - size, kReadPadding));
    size_ = size;
    storage_.shrink(size + kReadPadding);
}

bool isValidUtf8(std::string_view bytes) { return simdjson::validate_utf8(bytes.data(), bytes.size()); }

Result<TextBuffer> readTextFile(const std::filesystem::path& path) {
    TextBuffer buffer;
    if (Status read = readIntoBuffer(path, buffer.storage_, buffer.size_, kReadPadding); !read)
        return read.error();
    if (!isValidUtf8(buffer.text()))
        return Error{"not valid UTF-8 text", ErrorKind::Unreadable};
    return buffer;
}

Result<TextBuffer> readFileBytes(const std::filesystem::path& path) {
    TextBuffer buffer;
    if (Status read = readIntoBuffer(path, buffer.storage_, buffer.size_, kReadPadding); !read)
        return read.error();
    return buffer;
}

Result<std::string> readFirstBytes(const std::filesystem::path& path, std::size_t size) {
    std::size_t fileSize = 0;
    Result<int> opened = openRegularFile(path, fileSize);
    if (!opened) return opened.error();
    std::string bytes(size, '\0');
    const Result<std::size_t> read = readUpTo(opened.value(), bytes.data(), size, ErrorKind::Unreadable);
    ::close(opened.value());
    if (!read) return read.error();
    bytes.resize(read.value());
    return bytes;
}

}  // namespace pellora
