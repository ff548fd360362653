// SPDX-License-Identifier: MIT
#include "cli/export_destination.h"

#include "cli/scratch_file.h"
#include "cli/terminal_text.h"
#include "platform/posix_io.h"

#include <cerrno>
#include <charconv>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pellora::cli {
namespace {

// The descriptor that `output` names (standard output for "-" or none), or -1.
int descriptorNamed(std::string_view output) {
    if (output.empty() || output == "-" || output == "/dev/stdout") return STDOUT_FILENO;
    if (output == "/dev/stderr") return STDERR_FILENO;
    for (const std::string_view folder : {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/")}) {
        if (!output.starts_with(folder)) continue;
        const std::string_view digits = output.substr(folder.size());
        int fd = -1;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), fd);
        if (error == std::errc() && end == digits.data() + digits.size() && !digits.empty()) return fd;
    }
    return -1;
}

Status withName(const std::string& name, const Status& failure) {
    return Error{name + ": " + failure.reason(), ErrorKind::OutputFailed};
}

}  // namespace

ExportDestination::ExportDestination(std::string output) : output_(std::move(output)) {}

ExportDestination::~ExportDestination() {
    if (spool_ >= 0) ::close(spool_);
    if (fifo_ && !committed_) {
        // Without a reader the open fails (ENXIO) and nobody waits; with one, the close
        // leaves it without a writer, which it reads as end of file.
        const int fd = ::open(output_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
    }
}

bool ExportDestination::isStandardOutput() const { return descriptorNamed(output_) == STDOUT_FILENO; }

std::string ExportDestination::name() const {
    return output_.empty() || output_ == "-" ? "standard output" : output_;
}

Status ExportDestination::prepare() {
    if (prepared_) return prepareStatus_;
    prepared_ = true;
    if (const int fd = descriptorNamed(output_); fd >= 0) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) prepareStatus_ = withName(name(), systemError(EBADF, ErrorKind::OutputFailed));
        else descriptor_ = fd;
        return prepareStatus_;
    }
    struct stat existing {};
    if (::stat(output_.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        if (S_ISDIR(existing.st_mode)) prepareStatus_ = withName(name(), systemError(EISDIR, ErrorKind::OutputFailed));
        else if (::faccessat(AT_FDCWD, output_.c_str(), W_OK, AT_EACCESS) != 0)
            prepareStatus_ = withName(name(), systemError(errno, ErrorKind::OutputFailed));
        else namedStream_ = true;
        fifo_ = namedStream_ && S_ISFIFO(existing.st_mode);
        return prepareStatus_;
    }
    prepareStatus_ = prepareFile();
    return prepareStatus_;
}

Status ExportDestination::prepareFile() {
    Result<std::filesystem::path> target = fileWrittenFor(output_);
    if (!target) return withName(name(), target.error());
    // A file the user may not write is refused, as a shell's ">" refuses it, and named.
    if (Status writable = mayWrite(target.value()); !writable) return withName(name(), writable);
    // What fails from here on is making a file in the target's folder.
    Result<AtomicFileWriter> file = AtomicFileWriter::create(target.value());
    if (!file) {
        const std::filesystem::path folder = target.value().parent_path();
        return withName(folder.empty() ? "." : folder.string(), file.error());
    }
    file_.emplace(std::move(file).value());
    return {};
}

Status ExportDestination::write(std::string_view piece) {
    if (!prepared_) prepare();
    if (!prepareStatus_) return Error{prepareStatus_.reason(), ErrorKind::OutputFailed};
    if (file_) return file_->write(piece);
    if (spool_ < 0 && memorySpool_.size() + piece.size() > kMemorySpoolLimit) {
        // Large: on to a spool file, by the same rule as standard input's copy.
        spoolFolder_ = scratchFolder();
        spool_ = openScratchFile(spoolFolder_);
        if (spool_ < 0) return spoolError(systemError(errno, ErrorKind::OutputFailed).reason);
        if (Status moved = writeToSpool(memorySpool_); !moved) return moved;
        std::string().swap(memorySpool_);
    }
    if (spool_ >= 0) return writeToSpool(piece);
    memorySpool_.append(piece);
    return {};
}

Status ExportDestination::writeToSpool(std::string_view bytes) {
    if (Status written = writeAll(spool_, bytes, ErrorKind::OutputFailed); !written) return spoolError(written.reason());
    return {};
}

Error ExportDestination::spoolError(const std::string& why) const {
    return Error{"cannot hold the export in " + spoolFolder_.named + ": " + why, ErrorKind::OutputFailed};
}

Status ExportDestination::commit() {
    committed_ = true;
    if (!prepared_) prepare();
    if (!prepareStatus_) return Error{prepareStatus_.reason(), ErrorKind::OutputFailed};
    if (file_) return file_->commit();
    if (descriptor_ >= 0) return copySpoolTo(descriptor_);
    if (Status opened = openStream(); !opened) return opened;
    Status copied = copySpoolTo(descriptor_);
    if (::close(std::exchange(descriptor_, -1)) != 0 && copied) copied = systemError(errno, ErrorKind::OutputFailed);
    return copied;
}

// A FIFO's open waits here for a reader; a signal while it waits ends the process as usual.
Status ExportDestination::openStream() {
    do descriptor_ = ::open(output_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    while (descriptor_ < 0 && errno == EINTR);
    if (descriptor_ < 0) return systemError(errno, ErrorKind::OutputFailed);
    return {};
}

Status ExportDestination::copySpoolTo(int fd) {
    const auto writeTo = [fd](std::string_view bytes) { return writeAll(fd, bytes, ErrorKind::OutputFailed); };
    if (::isatty(fd)) {
        // A terminal acts on the control characters that a page title can hold (clearing the
        // screen, setting the clipboard): it is shown them as spaces instead.
        TerminalStream stream;
        Status copied = eachSpoolPiece(0, [&](std::string_view piece) { return writeTo(stream.shown(piece)); });
        return copied ? writeTo(stream.finish()) : copied;
    }
    if (spool_ < 0) return writeTo(memorySpool_);
    const off_t size = ::lseek(spool_, 0, SEEK_CUR);
    if (size < 0) return systemError(errno, ErrorKind::OutputFailed);
    off_t offset = 0;
    while (offset < size) {
        const ssize_t n = ::sendfile(fd, spool_, &offset, static_cast<std::size_t>(size - offset));
        if (n > 0) continue;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EINVAL && errno != ENOSYS) return systemError(errno, ErrorKind::OutputFailed);
        break;  // the target takes no sendfile (opened for appending, say): copy by hand
    }
    return eachSpoolPiece(offset, writeTo);
}

Status ExportDestination::eachSpoolPiece(off_t offset, const std::function<Status(std::string_view)>& take) const {
    if (spool_ < 0) return take(std::string_view(memorySpool_).substr(static_cast<std::size_t>(offset)));
    const off_t size = ::lseek(spool_, 0, SEEK_CUR);
    if (size < 0) return systemError(errno, ErrorKind::OutputFailed);
    std::vector<char> buffer(std::size_t{1} << 20);
    while (offset < size) {
        const ssize_t n = ::pread(spool_, buffer.data(), buffer.size(), offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return systemError(n < 0 ? errno : EIO, ErrorKind::OutputFailed);
        if (Status taken = take(std::string_view(buffer.data(), static_cast<std::size_t>(n))); !taken) return taken;
        offset += n;
    }
    return {};
}

}  // namespace pellora::cli
