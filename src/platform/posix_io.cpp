// SPDX-License-Identifier: MIT
#include "platform/posix_io.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace pellora {

Error systemError(int errnum, ErrorKind kind) { return Error{std::strerror(errnum), kind}; }

Status writeAll(int fd, std::string_view bytes, ErrorKind kind) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return systemError(errno, kind);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

Result<std::size_t> readUpTo(int fd, char* data, std::size_t size, ErrorKind kind) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return systemError(errno, kind);
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

}  // namespace pellora
