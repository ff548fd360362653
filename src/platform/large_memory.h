// SPDX-License-Identifier: MIT
// Memory for large texts: buffers of their own mapping backed by huge pages, and the
// padding the JSON reader wants after a text it parses in place.
#pragma once

#include <cstddef>

namespace pellora {

// Bytes a caller may leave readable after a text so that parsing it needs no copy.
inline constexpr std::size_t kReadPadding = 64;

// Buffers from this size on are worth advising to use huge pages (see adviseHugePages).
inline constexpr std::size_t kHugePagesFrom = std::size_t{4} << 20;

// Asks the kernel to back the whole 2 MiB pages inside [data, data + size) with huge
// pages when they are first touched. For large buffers that are about to be filled: one
// fault per 2 MiB instead of one per 4 KiB. Harmless where huge pages are unavailable.
void adviseHugePages(void* data, std::size_t size);

// Zeroed memory of a fixed size. Large sizes get their own mapping, advised to use huge
// pages; small ones come from the heap. Move-only.
class LargeBuffer {
public:
    LargeBuffer() = default;
    explicit LargeBuffer(std::size_t size);
    ~LargeBuffer();
    LargeBuffer(LargeBuffer&& other) noexcept;
    LargeBuffer& operator=(LargeBuffer&& other) noexcept;
    LargeBuffer(const LargeBuffer&) = delete;
    LargeBuffer& operator=(const LargeBuffer&) = delete;

    // False when the memory could not be had (the size was not zero).
    bool ok() const { return data_ != nullptr || size_ == 0; }
    char* data() { return data_; }
    const char* data() const { return data_; }
    std::size_t size() const { return size_; }

    // Keeps the first `size` bytes; the whole pages after them go back to the system (a
    // mapped buffer) or stay as they are (a small one).
    void shrink(std::size_t size);

    // Gives the whole 2 MiB pages before `offset` back to the system (a mapped buffer), which
    // then reads them as zero bytes; a small buffer stays as it is.
    void releaseBefore(std::size_t offset);

private:
    void release();
    char* data_ = nullptr;
    std::size_t size_ = 0;
    bool mapped_ = false;
};

}  // namespace pellora
