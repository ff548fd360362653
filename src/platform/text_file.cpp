// SPDX-License-Identifier: MIT
#include "platform/text_file.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <simdjson.h>

#include "platform/json_reader.h"

namespace pellora {
namespace {

Error systemError(const std::filesystem::path&, int error) { return Error{std::strerror(error)}; }

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Below this a buffer comes from the heap: a mapping of its own would cost more than it saves.
constexpr std::size_t kMappedFrom = std::size_t{1} << 20;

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

void adviseHugePages(void* data, std::size_t size) {
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (begin + size) & ~(kHugePage - 1);
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

LargeBuffer::LargeBuffer(std::size_t size) : size_(size) {
    if (size == 0) return;
    if (size < kMappedFrom) {
        data_ = static_cast<char*>(std::calloc(size, 1));
        return;
    }
    // Room to start on a 2 MiB boundary, so that the whole buffer can be huge pages.
    const std::size_t mapped = size + kHugePage;
    void* region = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (region == MAP_FAILED) return;
    const auto begin = reinterpret_cast<std::uintptr_t>(region);
    const std::uintptr_t aligned = (begin + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > begin) ::munmap(region, aligned - begin);
    const std::uintptr_t end = begin + mapped;
    const std::uintptr_t used = (aligned + size + 4095) & ~std::uintptr_t{4095};
    if (end > used) ::munmap(reinterpret_cast<void*>(used), end - used);
    data_ = reinterpret_cast<char*>(aligned);
    mapped_ = true;
    ::madvise(data_, size, MADV_HUGEPAGE);
}

LargeBuffer::~LargeBuffer() { release(); }

LargeBuffer::LargeBuffer(LargeBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, false)) {}

LargeBuffer& LargeBuffer::operator=(LargeBuffer&& other) noexcept {
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        mapped_ = std::exchange(other.mapped_, false);
    }
    return *this;
}

void LargeBuffer::shrink(std::size_t size) {
    if (!mapped_ || size >= size_) return;
    const auto begin = reinterpret_cast<std::uintptr_t>(data_);
    const std::uintptr_t kept = (begin + size + 4095) & ~std::uintptr_t{4095};
    const std::uintptr_t end = (begin + size_ + 4095) & ~std::uintptr_t{4095};
    if (end > kept) ::munmap(reinterpret_cast<void*>(kept), end - kept);
    size_ = size;
}

void LargeBuffer::release() {
    if (!data_) return;
    if (mapped_) ::munmap(data_, size_);
    else std::free(data_);
    data_ = nullptr;
    size_ = 0;
    mapped_ = false;
}

TextBuffer::TextBuffer() : storage_(json::kReadPadding) {}

TextBuffer::TextBuffer(std::string_view text) : storage_(text.size() + json::kReadPadding) {
    if (!storage_.ok()) return;  // out of memory: an empty text
    if (!text.empty()) std::memcpy(storage_.data(), text.data(), text.size());
    size_ = text.size();
}

TextBuffer TextBuffer::ofSize(std::size_t size) {
    TextBuffer buffer;
    LargeBuffer storage(size + json::kReadPadding);
    if (!storage.ok()) return buffer;
    buffer.storage_ = std::move(storage);
    buffer.size_ = size;
    return buffer;
}

void TextBuffer::truncate(std::size_t size) {
    if (size >= size_) return;
    std::memset(storage_.data() + size, 0, std::min(size_ - size, json::kReadPadding));
    size_ = size;
    storage_.shrink(size + json::kReadPadding);
}

bool isValidUtf8(std::string_view bytes) { return simdjson::validate_utf8(bytes.data(), bytes.size()); }

Result<TextBuffer> readTextFile(const std::filesystem::path& path) {
    TextBuffer buffer;
    if (Status read = readIntoBuffer(path, buffer.storage_, buffer.size_, json::kReadPadding); !read)
        return read.error();
    if (!isValidUtf8(buffer.text()))
        return Error{"not valid UTF-8 text"};
    return buffer;
}

Result<TextBuffer> readFileBytes(const std::filesystem::path& path) {
    TextBuffer buffer;
    if (Status read = readIntoBuffer(path, buffer.storage_, buffer.size_, json::kReadPadding); !read)
        return read.error();
    return buffer;
}

}  // namespace pellora
