// SPDX-License-Identifier: MIT
// An allocator for cmark that lets a parsed piece's tree go all at once: memory comes from
// blocks kept from piece to piece, nothing is freed on its own, and reset() hands every
// block back for the next piece. Over a large outline, malloc and free took about a sixth
// of cmark's time.
//
// cmark's allocator functions carry no context: an arena serves the thread it was made on,
// from its making to its end (arenas made later on that thread take over until they end).
// Like cmark's own allocator, it aborts when the system has no memory to give.
#pragma once

#include <cmark-gfm.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace pellora::import {

class CmarkArena {
public:
    CmarkArena();
    ~CmarkArena();
    CmarkArena(const CmarkArena&) = delete;
    CmarkArena& operator=(const CmarkArena&) = delete;

    // For cmark_parser_new_with_mem: the tree it builds lives until reset().
    cmark_mem* allocator();

    // Forgets every allocation; the blocks serve what comes next.
    void reset();

    // cmark's allocator functions, through the thread's arena.
    void* allocate(std::size_t size);
    void* reallocate(void* old, std::size_t size);

private:
    struct Block {
        std::unique_ptr<char[]> bytes;
        std::size_t size;
    };

    CmarkArena* previous_;
    std::vector<Block> blocks_;
    std::size_t block_ = 0;  // the block allocations come from
    std::size_t used_ = 0;   // bytes of it given out
};

}  // namespace pellora::import
