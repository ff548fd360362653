// SPDX-License-Identifier: MIT
#include "select/address_set.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <type_traits>

namespace pellora::select {
namespace {

constexpr std::size_t kBlockSize = std::size_t{8} << 20;

std::uint64_t hashOf(std::string_view address) { return std::hash<std::string_view>{}(address); }

std::uint32_t tagOf(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32) | 1u; }

}  // namespace

AddressSet::Slot& AddressSet::find(std::string_view address, std::uint64_t hash) {
    const std::size_t mask = slots_.size() - 1;
    const std::uint32_t tag = tagOf(hash);
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot& slot = slots_[i];
        if (slot.tag == 0) return slot;
        if (slot.tag == tag && slot.size == address.size() && std::memcmp(slot.data, address.data(), slot.size) == 0)
            return slot;
    }
}

bool AddressSet::insert(std::string_view address) {
    if (2 * (count_ + 1) > slots_.size()) grow();
    const std::uint64_t hash = hashOf(address);
    Slot& slot = find(address, hash);
    if (slot.tag != 0) return false;
    slot = Slot{keep(address), static_cast<std::uint32_t>(address.size()), tagOf(hash)};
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
    for (const Slot& slot : old) {
        const std::string_view address(slot.data, slot.size);
        if (slot.tag != 0) find(address, hashOf(address)) = slot;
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
