// SPDX-License-Identifier: MIT
#include "platform/atomic_write.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pellora {
namespace {

Error systemError(int error) { return Error{std::strerror(error)}; }

mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

Result<AtomicFileWriter> AtomicFileWriter::create(const std::filesystem::path& target) {
    if (target.filename().empty()) return systemError(EISDIR);
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) return systemError(EISDIR);

    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return systemError(errno);
    return AtomicFileWriter(fd, target, std::move(temporary),
                            exists ? (existing.st_mode & 07777) : newFileMode());
}

AtomicFileWriter::AtomicFileWriter(AtomicFileWriter&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      mode_(other.mode_) {}

AtomicFileWriter::~AtomicFileWriter() {
    if (fd_ >= 0) abandon(0);
}

Status AtomicFileWriter::abandon(int error) {
    ::close(fd_);
    fd_ = -1;
    ::unlink(temporary_.c_str());
    return systemError(error);
}

Status AtomicFileWriter::write(std::string_view bytes) {
    if (fd_ < 0) return systemError(EBADF);
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return abandon(errno);
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return {};
}

Status AtomicFileWriter::commit() {
    if (fd_ < 0) return systemError(EBADF);
    if (::fchmod(fd_, mode_) != 0) return abandon(errno);
    if (::fsync(fd_) != 0) return abandon(errno);
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary_.c_str());
        return systemError(error);
    }
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary_.c_str());
        return systemError(error);
    }
    return {};
}

Status writeFileAtomically(const std::filesystem::path& target, std::string_view bytes) {
    Result<AtomicFileWriter> file = AtomicFileWriter::create(target);
    if (!file) return Error{file.reason()};
    if (Status written = file.value().write(bytes); !written) return written;
    return file.value().commit();
}

}  // namespace pellora
