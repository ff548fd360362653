// SPDX-License-Identifier: MIT
#include "formats/markdown/cmark_arena.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace pellora::import {
namespace {

constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
// Each allocation is preceded by its size, in a header that keeps it aligned.
constexpr std::size_t kHeader = 16;

thread_local CmarkArena* tCurrent = nullptr;

std::size_t rounded(std::size_t size) {
    if (size > static_cast<std::size_t>(-1) - 2 * kHeader) std::abort();
    return (size + kHeader - 1) & ~(kHeader - 1);
}

std::size_t& sizeOf(void* allocation) {
    return *reinterpret_cast<std::size_t*>(static_cast<char*>(allocation) - kHeader);
}

void* arenaCalloc(std::size_t count, std::size_t size) {
    if (size != 0 && count > static_cast<std::size_t>(-1) / size) std::abort();
    void* allocation = tCurrent->allocate(count * size);
    std::memset(allocation, 0, count * size);
    return allocation;
}

void* arenaRealloc(void* old, std::size_t size) { return tCurrent->reallocate(old, size); }

void arenaFree(void*) {}

cmark_mem kArenaAllocator{&arenaCalloc, &arenaRealloc, &arenaFree};

}  // namespace

CmarkArena::CmarkArena() : previous_(tCurrent) { tCurrent = this; }

CmarkArena::~CmarkArena() { tCurrent = previous_; }

cmark_mem* CmarkArena::allocator() { return &kArenaAllocator; }

void CmarkArena::reset() {
    block_ = 0;
    used_ = 0;
}

void* CmarkArena::allocate(std::size_t size) {
    const std::size_t needed = kHeader + rounded(size);
    while (block_ < blocks_.size() && blocks_[block_].size - used_ < needed) {
        ++block_;
        used_ = 0;
    }
    if (block_ == blocks_.size()) {
        const std::size_t blockSize = std::max(kBlockBytes, needed);
        char* bytes = new (std::nothrow) char[blockSize];
        if (!bytes) std::abort();
        blocks_.push_back({std::unique_ptr<char[]>(bytes), blockSize});
        used_ = 0;
    }
    char* allocation = blocks_[block_].bytes.get() + used_ + kHeader;
    used_ += needed;
    sizeOf(allocation) = rounded(size);
    return allocation;
}

void* CmarkArena::reallocate(void* old, std::size_t size) {
    if (!old) return allocate(size);
    const std::size_t oldSize = sizeOf(old);
    if (size <= oldSize) return old;
    // The last allocation grows where it is while its block has room.
    const Block& block = blocks_[block_];
    const bool last = static_cast<char*>(old) + oldSize == block.bytes.get() + used_;
    if (last && block.size - used_ >= rounded(size) - oldSize) {
        used_ += rounded(size) - oldSize;
        sizeOf(old) = rounded(size);
        return old;
    }
    void* moved = allocate(size);
    std::memcpy(moved, old, oldSize);
    return moved;
}

}  // namespace pellora::import
