// SPDX-License-Identifier: MIT
#include "select/address_set.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <type_traits>

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace pellora::select {
namespace {

constexpr std::size_t kBlockSize = std::size_t{8} << 20;

// 32 bits of the address's hash, never 0. The slot's place comes from the tag alone, so that
// growing the table never hashes an address again.
std::uint32_t tagOf(std::string_view address) {
    return static_cast<std::uint32_t>(XXH3_64bits(address.data(), address.size()) >> 32) | 1u;
}

std::size_t homeOf(std::uint32_t tag, int shift) {
    return static_cast<std::size_t>((tag * std::uint64_t{0x9E3779B97F4A7C15}) >> shift);
}

}  // namespace

AddressSet::Slot& AddressSet::find(std::string_view address, std::uint32_t tag) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = homeOf(tag, shift_);; i = (i + 1) & mask) {
        Slot& slot = slots_[i];
        if (slot.tag == 0) return slot;
        if (slot.tag == tag && slot.size == address.size() && std::memcmp(slot.data, address.data(), slot.size) == 0)
            return slot;
    }
}

bool AddressSet::insert(std::string_view address) {
    if (2 * (count_ + 1) > slots_.size()) grow();
    const std::uint32_t tag = tagOf(address);
    Slot& slot = find(address, tag);
    if (slot.tag != 0) return false;
    slot = Slot{keep(address), static_cast<std::uint32_t>(address.size()), tag};
    ++count_;
    return true;
}

void AddressSet::grow() {
    // Zeroed memory is a table of empty slots.
    static_assert(std::is_trivially_copyable_v<Slot>);
    const std::size_t size = slots_.empty() ? 4096 : 2 * slots_.size();
    LargeBuffer memory(size * sizeof(Slot));
    if (!memory.ok()) throw std::bad_alloc();
    const std::span<Slot> old = slots_;
    LargeBuffer oldMemory = std::move(slotMemory_);
    slotMemory_ = std::move(memory);
    slots_ = std::span<Slot>(reinterpret_cast<Slot*>(slotMemory_.data()), size);
    shift_ = 64 - std::countr_zero(size);
    const std::size_t mask = size - 1;
    for (const Slot& slot : old) {
        if (slot.tag == 0) continue;
        // The old slots are all distinct: the first empty slot from the home is the place.
        std::size_t i = homeOf(slot.tag, shift_);
        while (slots_[i].tag != 0) i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

const char* AddressSet::keep(std::string_view address) {
    if (address.size() > blockLeft_) {
        const std::size_t size = std::max(kBlockSize, address.size());
        blocks_.emplace_back(size);
        if (!blocks_.back().ok()) throw std::bad_alloc();
        blockNext_ = blocks_.back().data();
        blockLeft_ = size;
    }
    char* kept = blockNext_;
    if (!address.empty()) std::memcpy(kept, address.data(), address.size());
    blockNext_ += address.size();
    blockLeft_ -= address.size();
    return kept;
}

}  // namespace pellora::select
