// SPDX-License-Identifier: MIT
#include "cli/standard_input.h"

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include <unistd.h>

#include "cli/scratch_file.h"

namespace pellora::cli {
namespace {

Error systemError(int error) { return Error{std::strerror(error)}; }

}  // namespace

StandardInputFile::StandardInputFile(int fd, long long size)
    : fd_(fd), path_("/proc/self/fd/" + std::to_string(fd)), size_(size) {}

StandardInputFile::StandardInputFile(StandardInputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), size_(other.size_) {}

StandardInputFile::~StandardInputFile() {
    if (fd_ >= 0) ::close(fd_);
}

Result<StandardInputFile> StandardInputFile::read() {
    const int fd = openScratchFile();
    if (fd < 0) return systemError(errno);
    std::vector<char> buffer(std::size_t{1} << 16);
    long long size = 0;
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer.data(), buffer.size());
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            return systemError(error);
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t written = ::write(fd, buffer.data() + done, static_cast<std::size_t>(n - done));
            if (written < 0 && errno == EINTR) continue;
            if (written < 0) {
                const int error = errno;
                ::close(fd);
                return systemError(error);
            }
            done += written;
        }
        size += n;
    }
    return StandardInputFile(fd, size);
}

}  // namespace pellora::cli
