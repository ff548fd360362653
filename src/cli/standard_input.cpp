// SPDX-License-Identifier: MIT
#include "cli/standard_input.h"

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "cli/scratch_file.h"
#include "platform/posix_io.h"

namespace pellora::cli {
namespace {

// Standard input is held in a scratch file: when its folder is the trouble, the message
// names it, since "standard input" alone would send the user looking at the input.
Error scratchFolderError(const ScratchFolder& folder, const std::string& why) {
    return Error{"cannot hold a copy in " + folder.named + ": " + why, ErrorKind::Unreadable};
}

}  // namespace

StandardInputFile::StandardInputFile(int fd, long long size)
    : fd_(fd), path_("/proc/self/fd/" + std::to_string(fd)), size_(size) {}

StandardInputFile::StandardInputFile(StandardInputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), size_(other.size_) {}

StandardInputFile::~StandardInputFile() {
    if (fd_ >= 0) ::close(fd_);
}

Result<StandardInputFile> StandardInputFile::read() {
    const ScratchFolder folder = scratchFolder();
    const int fd = openScratchFile(folder);
    if (fd < 0) return scratchFolderError(folder, systemError(errno, ErrorKind::Unreadable).reason);
    std::vector<char> buffer(std::size_t{1} << 16);
    long long size = 0;
    for (;;) {
        const Result<std::size_t> got = readUpTo(STDIN_FILENO, buffer.data(), buffer.size(), ErrorKind::Unreadable);
        if (!got) {
            ::close(fd);
            return got.error();
        }
        const std::size_t n = got.value();
        if (Status written = writeAll(fd, {buffer.data(), n}, ErrorKind::Unreadable); !written) {
            ::close(fd);
            return scratchFolderError(folder, written.reason());
        }
        size += static_cast<long long>(n);
        if (n < buffer.size()) break;  // the input has ended
    }
    return StandardInputFile(fd, size);
}

}  // namespace pellora::cli
