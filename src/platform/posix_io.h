// SPDX-License-Identifier: MIT
// System calls' failures as Errors, and the read and write loops that carry on through
// signals (EINTR) and short counts.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/result.h"

namespace pellora {

// The system's description of `errnum` (strerror), as an Error of `kind`.
Error systemError(int errnum, ErrorKind kind);

// Writes the whole of `bytes` to `fd`, however many calls that takes; a failure is the
// system's description, of `kind`.
Status writeAll(int fd, std::string_view bytes, ErrorKind kind);

// Reads from `fd` into `data` until `size` bytes are in or the input ends (fewer than
// `size` means it ended); how many were read, or the system's description, of `kind`.
Result<std::size_t> readUpTo(int fd, char* data, std::size_t size, ErrorKind kind);

}  // namespace pellora
