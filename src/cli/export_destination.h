// SPDX-License-Identifier: MIT
// Where pellora-convert's export goes while it is written: a file named by the user,
// written atomically, or standard output. Nothing reaches either until commit(), because
// whether the export is wanted is known only when every file has been imported (a file
// may fail after delivering records; --strict). Standard output is spooled meanwhile in
// memory up to 256 KiB, then in an unnamed temporary file (in memory still where no
// temporary file can be made).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/atomic_write.h"
#include "platform/result.h"

namespace pellora::cli {

class ExportDestination {
public:
    // "" or "-": standard output; anything else: that file.
    explicit ExportDestination(std::string output);
    ExportDestination(const ExportDestination&) = delete;
    ~ExportDestination();

    // How messages name the destination.
    std::string name() const;

    // Every failure of these two is OutputFailed.
    Status write(std::string_view piece);
    // Makes the export appear: renames the file into place, or copies the spool to
    // standard output. Dropping the destination without a commit leaves no trace.
    Status commit();

private:
    // Creates the file's temporary file on the first piece; a failure is kept in openStatus_.
    void open();
    Status writeToSpool(std::string_view bytes);
    Status copySpoolToStandardOutput();

    std::string output_;
    bool opened_ = false;
    Status openStatus_;
    std::optional<AtomicFileWriter> file_;
    static constexpr std::size_t kMemorySpoolLimit = std::size_t{1} << 18;
    bool spoolFileTried_ = false;
    int spool_ = -1;
    std::string memorySpool_;
};

}  // namespace pellora::cli
