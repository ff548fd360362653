// SPDX-License-Identifier: MIT
#include "cli/export_destination.h"

#include "cli/scratch_file.h"
#include "platform/posix_io.h"

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <sys/sendfile.h>
#include <unistd.h>

namespace pellora::cli {
namespace {

bool isStandardOutput(const std::string& output) { return output.empty() || output == "-"; }

}  // namespace

ExportDestination::ExportDestination(std::string output) : output_(std::move(output)) {}

ExportDestination::~ExportDestination() {
    if (spool_ >= 0) ::close(spool_);
}

std::string ExportDestination::name() const { return isStandardOutput(output_) ? "standard output" : output_; }

void ExportDestination::open() {
    opened_ = true;
    if (isStandardOutput(output_)) return;  // spooled in memory until it grows large
    Result<AtomicFileWriter> file = AtomicFileWriter::create(output_);
    if (!file) openStatus_ = file.error();
    else file_.emplace(std::move(file).value());
}

Status ExportDestination::write(std::string_view piece) {
    if (!opened_) open();
    if (!openStatus_) return openStatus_;
    if (file_) return file_->write(piece);
    if (spool_ < 0 && !spoolFileTried_ && memorySpool_.size() + piece.size() > kMemorySpoolLimit) {
        // Large: on to a spool file (where none can be made, memory keeps taking it).
        spoolFileTried_ = true;
        spool_ = openScratchFile();
        if (spool_ >= 0) {
            if (Status moved = writeToSpool(memorySpool_); !moved) return moved;
            std::string().swap(memorySpool_);
        }
    }
    if (spool_ >= 0) return writeToSpool(piece);
    memorySpool_.append(piece);
    return {};
}

Status ExportDestination::writeToSpool(std::string_view bytes) {
    if (Status written = writeAll(spool_, bytes, ErrorKind::OutputFailed); !written)
        return Error{std::string("cannot hold the export in ") + scratchFolder() + ": " + written.reason(),
                     ErrorKind::OutputFailed};
    return {};
}

Status ExportDestination::commit() {
    if (!opened_) open();
    if (!openStatus_) return openStatus_;
    if (file_) return file_->commit();
    if (spool_ < 0) return writeAll(STDOUT_FILENO, memorySpool_, ErrorKind::OutputFailed);
    return copySpoolToStandardOutput();
}

Status ExportDestination::copySpoolToStandardOutput() {
    const off_t size = ::lseek(spool_, 0, SEEK_CUR);
    if (size < 0) return systemError(errno, ErrorKind::OutputFailed);
    off_t offset = 0;
    while (offset < size) {
        const ssize_t n = ::sendfile(STDOUT_FILENO, spool_, &offset, static_cast<std::size_t>(size - offset));
        if (n > 0) continue;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EINVAL && errno != ENOSYS) return systemError(errno, ErrorKind::OutputFailed);
        break;  // standard output takes no sendfile (opened for appending, say): copy by hand
    }
    if (offset >= size) return {};
    std::vector<char> buffer(std::size_t{1} << 20);
    while (offset < size) {
        const ssize_t n = ::pread(spool_, buffer.data(), buffer.size(), offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return systemError(n < 0 ? errno : EIO, ErrorKind::OutputFailed);
        const std::string_view piece(buffer.data(), static_cast<std::size_t>(n));
        if (Status written = writeAll(STDOUT_FILENO, piece, ErrorKind::OutputFailed); !written)
            return written;
        offset += n;
    }
    return {};
}

}  // namespace pellora::cli
