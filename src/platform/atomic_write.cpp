// SPDX-License-Identifier: MIT
#include "platform/atomic_write.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/atomic_write_detail.h"
#include "platform/posix_io.h"

namespace pellora {
namespace {

mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// As many symbolic links as the system follows in one path name before ELOOP.
constexpr int kMostLinksFollowed = 40;

std::atomic<bool> namedForTesting{false};
std::atomic<void (*)()> beforeRenameForTesting{nullptr};

// The signals that end a process politely, after which a named temporary file is removed.
constexpr std::array<int, 3> kCleanupSignals = {SIGINT, SIGTERM, SIGHUP};

// The named temporary files that are alive, for the signal handler: a fixed table that it
// reads without allocating or locking. A slot is claimed (Filling), given its path, then
// published (Live); the handler takes a Live slot (Taken) before it reads the path, so a
// writer freeing the slot meanwhile cannot change the path under it.
enum SlotState : int { Free, Filling, Live, Taken };
struct Slot {
    std::atomic<int> state{Free};
    pid_t owner = 0;  // a child made by fork() leaves its parent's files alone
    char path[PATH_MAX] = {};
};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the slots' states");
constinit std::array<Slot, 32> liveTemporaries;

// C language linkage for sigaction, internal linkage as the rest of this namespace.
extern "C" {
static void removeTemporariesAndReraise(int signal) {
    const int savedErrno = errno;
    const pid_t self = ::getpid();
    for (Slot& slot : liveTemporaries) {
        int live = Live;
        if (!slot.state.compare_exchange_strong(live, Taken, std::memory_order_acquire)) continue;
        if (slot.owner == self) ::unlink(slot.path);
        // The process ends below; a slot left Taken is never used again.
    }
    // The handler is installed only over the default disposition: back to it, and the
    // signal ends the process once the handler returns, so the exit status names it.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal);
    errno = savedErrno;
}
}  // extern "C"

// Installs the handler for each of the signals whose disposition is the default; looked at
// anew by every writer that needs it, so that one the program ignores (nohup) or handles,
// even if only since our handler was installed, is left as it is.
void installCleanupHandler() {
    for (const int signal : kCleanupSignals) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0) continue;
        if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL) continue;
        struct sigaction handler {};
        handler.sa_handler = removeTemporariesAndReraise;
        sigemptyset(&handler.sa_mask);
        for (const int other : kCleanupSignals) sigaddset(&handler.sa_mask, other);
        handler.sa_flags = SA_RESTART;
        ::sigaction(signal, &handler, nullptr);
    }
}

// Holds the three signals back in this thread while a temporary file is named and
// registered, so that none comes between the two and leaves the name unknown to the handler.
class CleanupSignalsHeld {
public:
    CleanupSignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : kCleanupSignals) sigaddset(&held, signal);
        ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
    }
    ~CleanupSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    CleanupSignalsHeld(const CleanupSignalsHeld&) = delete;
    CleanupSignalsHeld& operator=(const CleanupSignalsHeld&) = delete;

private:
    sigset_t previous_;
};

// The slot now holding `path`, or -1 when the table is full or the path too long (the file
// is then written all the same, only not removed on a signal).
int registerTemporary(const std::string& path) {
    if (path.size() >= PATH_MAX) return -1;
    for (std::size_t i = 0; i < liveTemporaries.size(); ++i) {
        Slot& slot = liveTemporaries[i];
        int free = Free;
        if (!slot.state.compare_exchange_strong(free, Filling, std::memory_order_acquire)) continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.owner = ::getpid();
        slot.state.store(Live, std::memory_order_release);
        return static_cast<int>(i);
    }
    return -1;
}

void unregisterTemporary(int registration) {
    if (registration < 0) return;
    int live = Live;
    liveTemporaries[static_cast<std::size_t>(registration)].state.compare_exchange_strong(
        live, Free, std::memory_order_acq_rel);
}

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

// Gives the unnamed file `fd` a fresh name `stem` + six random characters, registered for
// the signal handler; the name, or the reason it could not be given.
Result<std::string> linkUnnamedFile(int fd, const std::string& stem, int& registration) {
    installCleanupHandler();
    const std::string byDescriptor = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = stem + randomSuffix();
        const CleanupSignalsHeld held;
        // AT_EMPTY_PATH takes CAP_DAC_READ_SEARCH (or, since Linux 6.10, being the process
        // that opened the file); through /proc any process may.
        int linked = ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
        if (linked != 0 && errno != EEXIST)
            linked = ::linkat(AT_FDCWD, byDescriptor.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
        if (linked == 0) {
            registration = registerTemporary(name);
            return name;
        }
        if (errno != EEXIST) return systemError(errno, ErrorKind::OutputFailed);
    }
    return systemError(EEXIST, ErrorKind::OutputFailed);
}

// The POSIX ACL of a file, kept by Linux as an extended attribute. For a file that has one,
// the mode's group bits are the ACL's mask, not the owning group's access.
constexpr const char* kAccessAcl = "system.posix_acl_access";

// One extended attribute's value (or the list of names, for a null `name`) into `bytes`,
// read whole however it grows meanwhile: 0, or the errno that stopped it.
int readAttribute(const char* file, const char* name, std::vector<char>& bytes) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        ssize_t n = name ? ::getxattr(file, name, nullptr, 0) : ::listxattr(file, nullptr, 0);
        if (n >= 0) {
            bytes.resize(static_cast<std::size_t>(n));
            n = name ? ::getxattr(file, name, bytes.data(), bytes.size()) : ::listxattr(file, bytes.data(), bytes.size());
        }
        if (n >= 0) {
            bytes.resize(static_cast<std::size_t>(n));
            return 0;
        }
        if (errno != ERANGE) return errno;
    }
    return ERANGE;
}

// Gives `fd` the extended attributes of `target`, as cp --preserve=all does, the ACL among
// them; called after the owner and the mode are set, so that the ACL sets the mode's group
// bits back to its mask. The ACL must come over (without it the mask would be the owning
// group's access); another attribute that the process may not read or set (security.*,
// trusted.*) is left behind. A temporary file that inherited an ACL from its folder's
// default ACL loses it when the target has none.
Status copyExtendedAttributes(const char* target, int fd) {
    std::vector<char> names, value;
    if (const int error = readAttribute(target, nullptr, names); error != 0)
        return error == ENOTSUP ? Status() : systemError(error, ErrorKind::OutputFailed);
    bool aclCopied = false;
    for (std::size_t at = 0; at < names.size(); at += std::strlen(names.data() + at) + 1) {
        const char* name = names.data() + at;
        const bool acl = std::strcmp(name, kAccessAcl) == 0;
        int error = readAttribute(target, name, value);
        if (error == 0 && ::fsetxattr(fd, name, value.data(), value.size(), 0) != 0) error = errno;
        if (error == 0) aclCopied = aclCopied || acl;
        else if (acl && error != ENODATA) return systemError(error, ErrorKind::OutputFailed);
    }
    if (!aclCopied && ::fremovexattr(fd, kAccessAcl) != 0 && errno != ENODATA && errno != ENOTSUP)
        return systemError(errno, ErrorKind::OutputFailed);
    return {};
}

}  // namespace

namespace detail {
void useNamedTemporaryFilesForTesting(bool named) { namedForTesting.store(named); }
void setBeforeRenameHookForTesting(void (*hook)()) { beforeRenameForTesting.store(hook); }
}  // namespace detail

Status mayWrite(const std::filesystem::path& file) {
    // Nothing there: whether it can be made is its folder's business.
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return {};
    // By the effective IDs, as open() checks them; root's CAP_DAC_OVERRIDE included.
    if (::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0) return {};
    return systemError(errno, ErrorKind::OutputFailed);
}

Result<std::filesystem::path> fileWrittenFor(const std::filesystem::path& target) {
    std::filesystem::path file = target;
    std::string link(PATH_MAX, '\0');
    for (int followed = 0; followed <= kMostLinksFollowed; ++followed) {
        struct stat info {};
        if (::lstat(file.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return file;
        const ssize_t n = ::readlink(file.c_str(), link.data(), link.size());
        if (n < 0) return systemError(errno, ErrorKind::OutputFailed);
        if (static_cast<std::size_t>(n) >= link.size()) return systemError(ENAMETOOLONG, ErrorKind::OutputFailed);
        const std::filesystem::path next(link.substr(0, static_cast<std::size_t>(n)));
        file = next.is_absolute() ? next : file.parent_path() / next;
    }
    return systemError(ELOOP, ErrorKind::OutputFailed);
}

Result<AtomicFileWriter> AtomicFileWriter::create(const std::filesystem::path& given) {
    if (given.filename().empty()) return systemError(EISDIR, ErrorKind::OutputFailed);
    Result<std::filesystem::path> written = fileWrittenFor(given);
    if (!written) return written.error();
    std::filesystem::path target = std::move(written).value();
    if (target.filename().empty()) return systemError(EISDIR, ErrorKind::OutputFailed);
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) return systemError(EISDIR, ErrorKind::OutputFailed);
        if (!S_ISREG(existing.st_mode)) return Error{"not a regular file", ErrorKind::OutputFailed};
        if (Status writable = mayWrite(target); !writable) return writable.error();
    }
    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();

    // An unnamed file can be named at commit only by its descriptor, which without
    // CAP_DAC_READ_SEARCH takes /proc; with neither, the commit would fail at the end.
    if (!namedForTesting.load() && ::access("/proc/self/fd", X_OK) == 0) {
        const int fd = ::open(folder.c_str(), O_RDWR | O_TMPFILE | O_CLOEXEC, 0600);
        if (fd >= 0) return AtomicFileWriter(fd, std::move(target), std::string(), -1);
        // Old kernels and some file systems refuse O_TMPFILE with one of these.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return systemError(errno, ErrorKind::OutputFailed);
    }

    installCleanupHandler();
    std::string temporary = temporaryNameStem(target) + "XXXXXX";
    const CleanupSignalsHeld held;
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return systemError(errno, ErrorKind::OutputFailed);
    const int registration = registerTemporary(temporary);
    return AtomicFileWriter(fd, std::move(target), std::move(temporary), registration);
}

AtomicFileWriter::AtomicFileWriter(AtomicFileWriter&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      registration_(std::exchange(other.registration_, -1)) {}

AtomicFileWriter::~AtomicFileWriter() {
    if (fd_ >= 0) discard();
}

void AtomicFileWriter::removeTemporary() {
    if (temporary_.empty()) return;
    // Unlinked before it is unregistered: a signal in between finds nothing, not a leftover.
    ::unlink(temporary_.c_str());
    unregisterTemporary(std::exchange(registration_, -1));
    temporary_.clear();
}

void AtomicFileWriter::discard() {
    ::close(fd_);
    fd_ = -1;
    removeTemporary();
}

Status AtomicFileWriter::abandon(int error) {
    discard();
    return systemError(error, ErrorKind::OutputFailed);
}

Status AtomicFileWriter::write(std::string_view bytes) {
    if (fd_ < 0) return systemError(EBADF, ErrorKind::OutputFailed);
    Status written = writeAll(fd_, bytes, ErrorKind::OutputFailed);
    if (!written) discard();
    return written;
}

Status AtomicFileWriter::takeOverTargetsAttributes() {
    struct stat existing {};
    if (::stat(target_.c_str(), &existing) != 0) {
        if (::fchmod(fd_, newFileMode()) != 0) return systemError(errno, ErrorKind::OutputFailed);
        return {};
    }
    // Before the mode: a change of owner clears the set-user-ID and set-group-ID bits.
    if ((existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()) &&
        ::fchown(fd_, existing.st_uid, existing.st_gid) != 0) {
        // Not allowed to give the file away: the group alone may still be one of the user's.
        if (errno != EPERM) return systemError(errno, ErrorKind::OutputFailed);
        // A group the user is not in stays the user's own.
        [[maybe_unused]] const int groupKept = ::fchown(fd_, static_cast<uid_t>(-1), existing.st_gid);
    }
    if (::fchmod(fd_, existing.st_mode & 07777) != 0) return systemError(errno, ErrorKind::OutputFailed);
    return copyExtendedAttributes(target_.c_str(), fd_);
}

Status AtomicFileWriter::commit() {
    if (fd_ < 0) return systemError(EBADF, ErrorKind::OutputFailed);
    if (Status taken = takeOverTargetsAttributes(); !taken) {
        discard();
        return taken;
    }
    if (::fsync(fd_) != 0) return abandon(errno);
    if (temporary_.empty()) {
        Result<std::string> name = linkUnnamedFile(fd_, temporaryNameStem(target_), registration_);
        if (!name) {
            ::close(std::exchange(fd_, -1));
            return name.error();
        }
        temporary_ = std::move(name).value();
    }
    if (::close(std::exchange(fd_, -1)) != 0) {
        const int error = errno;
        removeTemporary();
        return systemError(error, ErrorKind::OutputFailed);
    }
    if (void (*hook)() = beforeRenameForTesting.load()) hook();
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        const int error = errno;
        removeTemporary();
        return systemError(error, ErrorKind::OutputFailed);
    }
    // The name is the target's now: only forgotten, not removed.
    unregisterTemporary(std::exchange(registration_, -1));
    temporary_.clear();
    return {};
}

Status writeFileAtomically(const std::filesystem::path& target, std::string_view bytes) {
    Result<AtomicFileWriter> file = AtomicFileWriter::create(target);
    if (!file) return file.error();
    if (Status written = file.value().write(bytes); !written) return written;
    return file.value().commit();
}

}  // namespace pellora
