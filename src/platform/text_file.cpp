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

namespace pellora {
namespace {

Error systemError(const std::filesystem::path&, int error) { return Error{std::strerror(error)}; }

// Opens `path` for reading whole; refuses what is not a regular file.
Result<int> openRegularFile(const std::filesystem::path& path, std::size_t& size) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return systemError(path, errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return systemError(path, error);
    }
    if (S_ISDIR(info.st_mode)) {
        ::close(fd);
        return systemError(path, EISDIR);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return Error{"not a regular file"};
    }
    size = static_cast<std::size_t>(info.st_size);
    return fd;
}

// Reads from `fd` into [data + done, data + capacity) until the end of the file or the buffer.
Status readSome(int fd, char* data, std::size_t capacity, std::size_t& done) {
    while (done < capacity) {
        const ssize_t n = ::read(fd, data + done, capacity - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Error{std::strerror(errno)};
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return {};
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
            return systemError(path, ENOMEM);
        }
        if (Status read = readSome(fd, out.data(), capacity, done); !read) {
            ::close(fd);
            return read;
        }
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
        return Error{"not valid UTF-8 text"};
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
    std::size_t done = 0;
    const Status read = readSome(opened.value(), bytes.data(), size, done);
    ::close(opened.value());
    if (!read) return read.error();
    bytes.resize(done);
    return bytes;
}

}  // namespace pellora
