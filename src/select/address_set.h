// SPDX-License-Identifier: MIT
// A set of addresses that holds each one once, in large blocks rather than one allocation
// per address, and compares them byte for byte (a hash collision never makes two equal).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/text_file.h"

namespace pellora::select {

class AddressSet {
public:
    // Adds the address; false when it was in the set already.
    bool insert(std::string_view address);
    std::size_t size() const { return count_; }

private:
    struct Slot {
        const char* data = nullptr;
        std::uint32_t size = 0;
        std::uint32_t tag = 0;  // bits of the address's hash, never 0; 0: an empty slot
    };
    // The slot that holds the address, or the empty one where it would go.
    Slot& find(std::string_view address, std::uint32_t tag);
    void grow();
    const char* keep(std::string_view address);

    // Large buffers on huge pages: a fresh 4 KiB page costs more to touch than the work done on it.
    LargeBuffer slotMemory_;
    std::span<Slot> slots_;
    int shift_ = 64;  // 64 - log2 of the table's size
    std::size_t count_ = 0;
    std::vector<LargeBuffer> blocks_;
    std::size_t blockLeft_ = 0;
    char* blockNext_ = nullptr;
};

}  // namespace pellora::select
