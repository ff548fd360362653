// SPDX-License-Identifier: MIT
// Where pellora-convert's export goes while it is written. Nothing reaches the target until
// commit(), because whether the export is wanted is known only when every file has been
// imported (a file may fail after delivering records; --strict).
//
// - A regular file, or a name where none is yet, is written atomically (AtomicFileWriter):
//   through symbolic links, keeping the mode, owner and group of the file it replaces.
//   A target that is also an input is replaced only after every input has been read.
// - Anything else is written in place, in order, and never replaced, so it cannot be
//   atomic: standard output ("-" or none), an open descriptor named /dev/stdout,
//   /dev/stderr, /dev/fd/N or /proc/self/fd/N, and a FIFO or a device named by its path.
//   A terminal among them is shown the export's control characters (but line feed and
//   tab) as spaces (terminal_text.h); anything else gets the export's bytes as they are.
//   Such an export is spooled meanwhile in memory up to 256 KiB, then in an unnamed
//   temporary file (scratch_file.h; where none can be made, the export fails). A FIFO or a
//   device is opened only at commit: a FIFO's writer waits there for its reader, so the
//   reader may start before the converter or after it. A FIFO that gets no export (nothing
//   was imported, or --strict) is opened without waiting and closed, so that a reader
//   waiting on it sees end of file rather than waiting for ever.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

#include "cli/scratch_file.h"
#include "platform/atomic_write.h"
#include "platform/result.h"

namespace pellora::cli {

class ExportDestination {
public:
    explicit ExportDestination(std::string output);
    ExportDestination(const ExportDestination&) = delete;
    ~ExportDestination();

    // Checks, before any input is read, that the export can go there, and makes the
    // temporary file of a regular one. The reason starts with what is at fault: the target,
    // or the folder it would be made in ("dir: Permission denied").
    Status prepare();

    // How messages name the destination.
    std::string name() const;
    // Standard output itself ("-" or none, or /dev/stdout): a terminal there may be shown
    // more than a file is.
    bool isStandardOutput() const;

    // Every failure of these two is OutputFailed. write() prepares the destination first
    // when prepare() has not been called.
    Status write(std::string_view piece);
    // Makes the export appear: renames the file into place, or copies the spool to the
    // descriptor or the FIFO or device. Dropping the destination without a commit leaves
    // no trace but the end of file that a FIFO's waiting reader is given.
    Status commit();

private:
    Status prepareFile();
    Status writeToSpool(std::string_view bytes);
    Error spoolError(const std::string& why) const;
    Status openStream();
    Status copySpoolTo(int fd);
    // Hands the spool from `offset` on to `take`, a piece at a time.
    Status eachSpoolPiece(off_t offset, const std::function<Status(std::string_view)>& take) const;

    std::string output_;
    int descriptor_ = -1;        // an open descriptor the export goes to, in place
    bool namedStream_ = false;   // a FIFO or a device, opened by its path at commit
    bool fifo_ = false;
    bool committed_ = false;
    bool prepared_ = false;
    Status prepareStatus_;
    std::optional<AtomicFileWriter> file_;
    static constexpr std::size_t kMemorySpoolLimit = std::size_t{1} << 18;
    ScratchFolder spoolFolder_;
    int spool_ = -1;
    std::string memorySpool_;
};

}  // namespace pellora::cli
