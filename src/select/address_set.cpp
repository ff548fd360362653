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

}  // namespace

AddressSet::Key::Key(std::string_view text) : address(text), hash(std::hash<std::string_view>{}(text)) {}

std::size_t AddressSet::find(const Key& key) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = key.hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.record == 0) return i;
        if (slot.size == key.address.size() && std::memcmp(slot.data, key.address.data(), slot.size) == 0) return i;
    }
}

std::uint32_t AddressSet::addedBy(const Key& key) const {
    if (slots_.empty()) return 0;
    return slots_[find(key)].record;
}

void AddressSet::add(const Key& key, std::uint32_t record) {
    if (2 * (count_ + 1) > slots_.size()) grow();
    Slot& slot = slots_[find(key)];
    if (slot.record != 0) return;
    slot = Slot{keep(key.address), static_cast<std::uint32_t>(key.address.size()), record};
    ++count_;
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
    for (const Slot& slot : old)
        if (slot.record != 0) slots_[find(Key(std::string_view(slot.data, slot.size)))] = slot;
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
