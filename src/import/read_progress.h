// SPDX-License-Identifier: MIT
// How far into its input an importer has read, for a shell that shows progress within a
// large file: the receiver is told each time the reading has gone kStep further. Without a
// receiver, an importer's telling costs one comparison.
#pragma once

#include <cstddef>
#include <functional>

namespace pellora::import {

class ReadProgress {
public:
    // Told the offset, in bytes from the input's start, before which the input has been read.
    using Receiver = std::function<void(std::size_t bytesRead)>;
    static constexpr std::size_t kStep = std::size_t{1} << 20;

    // Tells nobody.
    ReadProgress() = default;
    // Tells `receiver`, which outlives this, from the input's start on; none or empty tells nobody.
    explicit ReadProgress(const Receiver* receiver)
        : receiver_(receiver && *receiver ? receiver : nullptr), next_(receiver_ ? 0 : kNever) {}

    // For the importers: the input before `offset` has been read.
    void noteBytesRead(std::size_t offset) {
        if (offset >= next_) tell(offset);
    }

private:
    static constexpr std::size_t kNever = static_cast<std::size_t>(-1);
    void tell(std::size_t offset) {
        next_ = offset + kStep;
        (*receiver_)(offset);
    }

    const Receiver* receiver_ = nullptr;
    std::size_t next_ = kNever;
};

}  // namespace pellora::import
