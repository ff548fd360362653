// SPDX-License-Identifier: MIT
// Writing a file so that it is never seen half written.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <sys/types.h>

#include "platform/result.h"

namespace pellora {

// A file written piece by piece and seen whole or not at all. Until commit() the target
// keeps its old bytes, and a writer dropped without a commit (or after a failed write)
// leaves no trace. Reasons carry the system's description, every failure of the kind
// OutputFailed. A new file gets the usual mode (0666 less the umask); a replaced file
// keeps its mode, its owner and group where the process may set them (as root, or a group
// of the user's own), and its extended attributes, its POSIX ACL among them (as
// cp --preserve=all keeps them: owner, then mode, then the ACL, so that the mode's group
// bits are the ACL's mask again and the owning group gains nothing). An attribute that the
// process may not read or set (security.*, trusted.*) is left behind; an ACL that cannot be
// kept fails the commit.
//
// A file that the process may not write (mode 0444, another user's file in a folder the
// user may write) is refused at create() with "Permission denied", as a shell's ">" refuses
// it, although the rename would replace it; root may write any file, and does.
//
// A target that is a symbolic link is written through: the file the link leads to is
// replaced and the link stays; a dangling link gets the file it names made. A file with
// more than one hard link is replaced all the same, and so split from its other names,
// which keep the old bytes: writing it in place would keep the links but could leave it
// half written. Anything that is not a regular file (a FIFO, a device, a socket) is
// refused with "not a regular file": such a target cannot be replaced and is written in
// place by the caller.
//
// The bytes go to a temporary file in the target's folder that has no name (O_TMPFILE),
// so a process killed in any way while writing leaves nothing behind. commit() flushes it
// to disk, gives it an unpredictable hidden name beside the target (".name.XXXXXX") and
// renames that over the target.
//
// Where the file system or the system has no unnamed files (no O_TMPFILE, or no /proc to
// name one by), the temporary file is made exclusively under such a hidden name from the
// start. A named temporary file, and the name given at commit, are removed when the
// process is ended by SIGINT, SIGTERM or SIGHUP: a writer that names a temporary file
// installs a handler (sigaction) for those of the three whose disposition is the default,
// which removes the named temporary files alive and ends the process by the same signal,
// so its exit status still tells. A signal the program ignores (nohup) or handles is left
// to it, and SIGKILL or a crash can still leave a named temporary file behind.
class AtomicFileWriter {
public:
    static Result<AtomicFileWriter> create(const std::filesystem::path& target);

    AtomicFileWriter(AtomicFileWriter&& other) noexcept;
    AtomicFileWriter& operator=(AtomicFileWriter&&) = delete;
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    ~AtomicFileWriter();

    Status write(std::string_view bytes);
    Status commit();

private:
    AtomicFileWriter(int fd, std::filesystem::path target, std::string temporary, int registration)
        : fd_(fd), target_(std::move(target)), temporary_(std::move(temporary)), registration_(registration) {}
    // Closes and removes the temporary file: the target is left as it was.
    void discard();
    Status abandon(int error);
    void removeTemporary();
    // Gives the temporary file the mode, owner and group that the target has when it is replaced.
    Status takeOverTargetsAttributes();

    int fd_;
    std::filesystem::path target_;
    std::string temporary_;  // the temporary file's name; empty while it has none
    int registration_;       // its place among the names removed on a signal, or -1
};

// None when the process may write `file` as it stands, or when nothing is there to write;
// else the reason a shell's ">" would give (EACCES, EROFS, ETXTBSY).
Status mayWrite(const std::filesystem::path& file);

// The file that a write of `target` replaces or makes: `target` with its symbolic links
// followed, a relative link read from the link's own folder; a dangling link gives the
// path it names. Fails with ELOOP's reason after 40 links.
Result<std::filesystem::path> fileWrittenFor(const std::filesystem::path& target);

// The whole of `bytes` through an AtomicFileWriter.
Status writeFileAtomically(const std::filesystem::path& target, std::string_view bytes);

}  // namespace pellora
