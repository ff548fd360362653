// SPDX-License-Identifier: MIT
// A set of addresses that holds each one once, in large blocks rather than one allocation
// per address, and compares them byte for byte (a hash collision never makes two equal).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/large_memory.h"

namespace pellora::select {

class AddressSet {
public:
    // Adds the address; false when it was in the set already.
    bool insert(std::string_view address);
    // Adds each address in turn, as insert does; isNew[i] (resized to fit) tells whether
    // addresses[i] was new. The table's lines are fetched a few addresses ahead, so that
    // the waits for memory overlap.
    void insert(std::span<const std::string_view> addresses, std::vector<std::uint8_t>& isNew);
    std::size_t size() const { return count_; }

private:
    // 0 for an empty slot; otherwise 24 bits of the address's hash, never all 0, above the
    // place of its copy in the store (40 bits).
    using Slot = std::uint64_t;
    struct Block {
        LargeBuffer memory;
        std::size_t used = 0;
    };

    bool insertHashed(std::string_view address, std::uint64_t hash);
    // The slot that holds the address, or the empty one where it would go.
    Slot& find(std::string_view address, std::uint64_t hash);
    void grow();
    // Copies the address into the store, after its size; gives its place.
    std::uint64_t keep(std::string_view address);
    std::string_view stored(std::uint64_t place) const;

    // Large buffers on huge pages: a fresh 4 KiB page costs more to touch than the work done on it.
    LargeBuffer slotMemory_;
    std::span<Slot> slots_;
    std::size_t count_ = 0;
    std::vector<Block> blocks_;
    std::vector<std::uint64_t> hashes_;  // of the addresses being inserted together
};

}  // namespace pellora::select
