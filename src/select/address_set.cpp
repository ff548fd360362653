// SPDX-License-Identifier: MIT
#include "select/address_set.h"

#include <algorithm>
#include <cstring>
#include <new>

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace pellora::select {
namespace {

// A place is the block's number above the offset in it; an address too large for a block
// gets a block of its own, at offset 0.
constexpr int kPlaceBits = 40;
constexpr int kOffsetBits = 23;
constexpr std::size_t kBlockSize = std::size_t{1} << kOffsetBits;
constexpr std::uint64_t kPlaceMask = (std::uint64_t{1} << kPlaceBits) - 1;

std::uint64_t hashOf(std::string_view address) { return XXH3_64bits(address.data(), address.size()); }

std::uint64_t tagOf(std::uint64_t hash) {
    return std::max<std::uint64_t>(hash >> kPlaceBits, 1) << kPlaceBits;
}

}  // namespace

std::string_view AddressSet::stored(std::uint64_t place) const {
    const char* at = blocks_[place >> kOffsetBits].memory.data() + (place & (kBlockSize - 1));
    std::size_t size = 0;
    std::memcpy(&size, at, sizeof size);
    return {at + sizeof size, size};
}

AddressSet::Slot& AddressSet::find(std::string_view address, std::uint64_t hash) {
    const std::size_t mask = slots_.size() - 1;
    const std::uint64_t tag = tagOf(hash);
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot& slot = slots_[i];
        if (slot == 0) return slot;
        if ((slot & ~kPlaceMask) == tag && stored(slot & kPlaceMask) == address) return slot;
    }
}

bool AddressSet::insertHashed(std::string_view address, std::uint64_t hash) {
    if (2 * (count_ + 1) > slots_.size()) grow();
    Slot& slot = find(address, hash);
    if (slot != 0) return false;
    slot = tagOf(hash) | keep(address);
    ++count_;
    return true;
}

bool AddressSet::insert(std::string_view address) { return insertHashed(address, hashOf(address)); }

void AddressSet::insert(std::span<const std::string_view> addresses, std::vector<std::uint8_t>& isNew) {
    constexpr std::size_t kAhead = 8;
    isNew.resize(addresses.size());
    hashes_.resize(addresses.size());
    for (std::size_t i = 0; i < addresses.size(); ++i) hashes_[i] = hashOf(addresses[i]);
    auto fetch = [&](std::size_t i) {
        if (i < addresses.size() && !slots_.empty()) __builtin_prefetch(&slots_[hashes_[i] & (slots_.size() - 1)]);
    };
    for (std::size_t i = 0; i < kAhead; ++i) fetch(i);
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        fetch(i + kAhead);
        isNew[i] = insertHashed(addresses[i], hashes_[i]) ? 1 : 0;
    }
}

void AddressSet::grow() {
    // Zeroed memory is a table of empty slots. The store is read in order rather than the
    // old table, whose slots would send the reading all over it.
    const std::size_t size = slots_.empty() ? 4096 : 2 * slots_.size();
    slotMemory_ = LargeBuffer();
    slots_ = {};
    LargeBuffer memory(size * sizeof(Slot));
    if (!memory.ok()) throw std::bad_alloc();
    slotMemory_ = std::move(memory);
    slots_ = std::span<Slot>(reinterpret_cast<Slot*>(slotMemory_.data()), size);
    const std::size_t mask = size - 1;
    // Each copy is placed a few copies after its slot's line was asked for.
    constexpr std::size_t kAhead = 16;
    struct Pending {
        std::uint64_t hash;
        std::uint64_t place;
    };
    Pending pending[kAhead];
    std::size_t queued = 0;
    auto place = [&](const Pending& copy) {
        std::size_t i = copy.hash & mask;
        while (slots_[i] != 0) i = (i + 1) & mask;
        slots_[i] = tagOf(copy.hash) | copy.place;
    };
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
        for (std::size_t offset = 0; offset < blocks_[b].used;) {
            const std::uint64_t at = (std::uint64_t{b} << kOffsetBits) | offset;
            const std::string_view address = stored(at);
            Pending& slot = pending[queued++ % kAhead];
            if (queued > kAhead) place(slot);
            slot = Pending{hashOf(address), at};
            __builtin_prefetch(&slots_[slot.hash & mask], 1);
            offset += sizeof(std::size_t) + address.size();
        }
    }
    for (std::size_t i = queued > kAhead ? queued - kAhead : 0; i < queued; ++i) place(pending[i % kAhead]);
}

std::uint64_t AddressSet::keep(std::string_view address) {
    const std::size_t need = sizeof(std::size_t) + address.size();
    if (blocks_.empty() || blocks_.back().used + need > kBlockSize) {
        if ((blocks_.size() + 1) << kOffsetBits > kPlaceMask) throw std::bad_alloc();
        Block& block = blocks_.emplace_back(Block{LargeBuffer(std::max(kBlockSize, need)), 0});
        if (!block.memory.ok()) throw std::bad_alloc();
    }
    Block& block = blocks_.back();
    const std::uint64_t place = (std::uint64_t{blocks_.size() - 1} << kOffsetBits) | block.used;
    const std::size_t size = address.size();
    char* at = block.memory.data() + block.used;
    std::memcpy(at, &size, sizeof size);
    if (size > 0) std::memcpy(at + sizeof size, address.data(), size);
    block.used += need;
    return place;
}

}  // namespace pellora::select
