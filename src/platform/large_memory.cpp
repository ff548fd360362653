// SPDX-License-Identifier: MIT
#include "platform/large_memory.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include <sys/mman.h>

namespace pellora {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Below this a buffer comes from the heap: a mapping of its own would cost more than it saves.
constexpr std::size_t kMappedFrom = std::size_t{1} << 20;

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

void LargeBuffer::releaseBefore(std::size_t offset) {
    if (!mapped_) return;
    // A mapped buffer starts on a 2 MiB boundary: whole huge pages go, none is split.
    const std::size_t whole = std::min(offset, size_) & ~(kHugePage - 1);
    if (whole > 0) ::madvise(data_, whole, MADV_DONTNEED);
}

void LargeBuffer::release() {
    if (!data_) return;
    if (mapped_) ::munmap(data_, size_);
    else std::free(data_);
    data_ = nullptr;
    size_ = 0;
    mapped_ = false;
}

}  // namespace pellora
