// SPDX-License-Identifier: MIT
#include "platform/text_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <simdjson.h>

#include "platform/json_reader.h"

namespace pellora {
namespace {

Error systemError(const std::filesystem::path&, int error) { return Error{std::strerror(error)}; }

// Reads the whole regular file into `out` starting at offset 0, leaving `padding` zero bytes.
Status readInto(const std::filesystem::path& path, std::string& out, std::size_t& size,
                std::size_t padding) {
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
    std::size_t capacity = static_cast<std::size_t>(info.st_size);
    out.assign(capacity + padding, '\0');
    std::size_t done = 0;
    for (;;) {
        if (done == capacity) {  // the file grew since fstat
            capacity = capacity * 2 + 4096;
            out.resize(capacity + padding, '\0');
        }
        const ssize_t n = ::read(fd, out.data() + done, capacity - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            return systemError(path, error);
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    size = done;
    std::memset(out.data() + done, 0, out.size() - done);
    out.resize(done + padding);
    return {};
}

}  // namespace

TextBuffer::TextBuffer(std::string_view text) : storage_(text), size_(text.size()) {
    storage_.append(json::kReadPadding, '\0');
}

bool isValidUtf8(std::string_view bytes) { return simdjson::validate_utf8(bytes.data(), bytes.size()); }

Result<TextBuffer> readTextFile(const std::filesystem::path& path) {
    TextBuffer buffer;
    if (Status read = readInto(path, buffer.storage_, buffer.size_, json::kReadPadding); !read)
        return Error{read.reason()};
    if (!isValidUtf8(buffer.text()))
        return Error{"not valid UTF-8 text"};
    return buffer;
}

Result<std::string> readFileBytes(const std::filesystem::path& path) {
    std::string bytes;
    std::size_t size = 0;
    if (Status read = readInto(path, bytes, size, 0); !read) return Error{read.reason()};
    return bytes;
}

}  // namespace pellora
