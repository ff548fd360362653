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
    // An address with its hash, computed once for a look-up and the adding after it.
    struct Key {
        explicit Key(std::string_view address);
        std::string_view address;
        std::uint64_t hash;
    };

    // The number of the record that added the address, or 0 when it is not in the set.
    std::uint32_t addedBy(const Key& key) const;
    // Adds the address for this record (from 1); an address already in the set keeps its
    // record.
    void add(const Key& key, std::uint32_t record);
    std::size_t size() const { return count_; }

private:
    struct Slot {
        const char* data = nullptr;
        std::uint32_t size = 0;
        std::uint32_t record = 0;  // 0: empty
    };
    std::size_t find(const Key& key) const;
    void grow();
    const char* keep(std::string_view address);

    // Large buffers on huge pages: a fresh 4 KiB page costs more to touch than the work done on it.
    LargeBuffer slotMemory_;
    std::span<Slot> slots_;
    std::size_t count_ = 0;
    std::vector<LargeBuffer> blocks_;
    std::size_t blockLeft_ = 0;
    char* blockNext_ = nullptr;
};

}  // namespace pellora::select
