// SPDX-License-Identifier: MIT
#include "platform/atomic_write.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <utility>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/atomic_write_detail.h"

namespace pellora {
namespace {

Error systemError(int error) { return Error{std::strerror(error)}; }

mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

std::atomic<bool> namedForTesting{false};
std::atomic<void (*)()> beforeRenameForTesting{nullptr};

std::string temporaryNameStem(const std::filesystem::path& target) {
    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    return (folder / ("." + target.filename().string() + ".")).string();
}

// Six unpredictable characters from mkostemp's alphabet.
std::string randomSuffix() {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::array<unsigned char, 6> bytes{};
    ssize_t got = -1;
    do got = ::getrandom(bytes.data(), bytes.size(), 0);
    while (got < 0 && errno == EINTR);
    if (got != static_cast<ssize_t>(bytes.size())) {
        // No getrandom (an old kernel): a name that collides is only retried, so the clock will do.
        struct timespec now {};
        ::clock_gettime(CLOCK_REALTIME, &now);
        std::uint64_t mix = static_cast<std::uint64_t>(now.tv_nsec) * 0x9E3779B97F4A7C15u ^
                            static_cast<std::uint64_t>(::getpid());
        for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(mix >>= 8);
    }
    std::string suffix;
    for (const unsigned char byte : bytes) suffix += kAlphabet[byte % (sizeof kAlphabet - 1)];
    return suffix;
}

// Gives the unnamed file `fd` a fresh name `stem` + six random characters; the name, or the
// reason it could not be given.
Result<std::string> linkUnnamedFile(int fd, const std::string& stem) {
    const std::string byDescriptor = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = stem + randomSuffix();
        // AT_EMPTY_PATH takes CAP_DAC_READ_SEARCH (or, since Linux 6.10, being the process
        // that opened the file); through /proc any process may.
        int linked = ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
        if (linked != 0 && errno != EEXIST)
            linked = ::linkat(AT_FDCWD, byDescriptor.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
        if (linked == 0) return name;
        if (errno != EEXIST) return systemError(errno);
    }
    return systemError(EEXIST);
}

}  // namespace

namespace detail {
void useNamedTemporaryFilesForTesting(bool named) { namedForTesting.store(named); }
void setBeforeRenameHookForTesting(void (*hook)()) { beforeRenameForTesting.store(hook); }
}  // namespace detail

Result<AtomicFileWriter> AtomicFileWriter::create(const std::filesystem::path& target) {
    if (target.filename().empty()) return systemError(EISDIR);
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) return systemError(EISDIR);
    const mode_t mode = exists ? (existing.st_mode & 07777) : newFileMode();
    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();

    // An unnamed file can be named at commit only by its descriptor, which without
    // CAP_DAC_READ_SEARCH takes /proc; with neither, the commit would fail at the end.
    if (!namedForTesting.load() && ::access("/proc/self/fd", X_OK) == 0) {
        const int fd = ::open(folder.c_str(), O_RDWR | O_TMPFILE | O_CLOEXEC, 0600);
        if (fd >= 0) return AtomicFileWriter(fd, target, std::string(), mode);
        // Old kernels and some file systems refuse O_TMPFILE with one of these.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return systemError(errno);
    }

    std::string temporary = temporaryNameStem(target) + "XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return systemError(errno);
    return AtomicFileWriter(fd, target, std::move(temporary), mode);
}

AtomicFileWriter::AtomicFileWriter(AtomicFileWriter&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      mode_(other.mode_) {}

AtomicFileWriter::~AtomicFileWriter() {
    if (fd_ >= 0) abandon(0);
}

void AtomicFileWriter::removeTemporary() {
    if (temporary_.empty()) return;
    ::unlink(temporary_.c_str());
    temporary_.clear();
}

Status AtomicFileWriter::abandon(int error) {
    ::close(fd_);
    fd_ = -1;
    removeTemporary();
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
    if (temporary_.empty()) {
        Result<std::string> name = linkUnnamedFile(fd_, temporaryNameStem(target_));
        if (!name) {
            ::close(std::exchange(fd_, -1));
            return Error{name.reason()};
        }
        temporary_ = std::move(name).value();
    }
    if (::close(std::exchange(fd_, -1)) != 0) {
        const int error = errno;
        removeTemporary();
        return systemError(error);
    }
    if (void (*hook)() = beforeRenameForTesting.load()) hook();
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        const int error = errno;
        removeTemporary();
        return systemError(error);
    }
    temporary_.clear();
    return {};
}

Status writeFileAtomically(const std::filesystem::path& target, std::string_view bytes) {
    Result<AtomicFileWriter> file = AtomicFileWriter::create(target);
    if (!file) return Error{file.reason()};
    if (Status written = file.value().write(bytes); !written) return written;
    return file.value().commit();
}

}  // namespace pellora
