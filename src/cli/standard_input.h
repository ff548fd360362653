// SPDX-License-Identifier: MIT
// Standard input as a file to import: copied once into an unnamed scratch file (in $TMPDIR
// or /tmp, scratch_file.h), which the importers then read by its /proc/self/fd path like
// any other file. Its shape is told by its content alone, since it has no name
// (import::Naming::Unnamed).
#pragma once

#include <string>

#include "platform/result.h"

namespace pellora::cli {

class StandardInputFile {
public:
    // Copies standard input to its end; what stops it (reading it, or holding it in the
    // scratch file: "cannot hold a copy in $TMPDIR (/big): why") is Unreadable.
    static Result<StandardInputFile> read();

    StandardInputFile(StandardInputFile&& other) noexcept;
    StandardInputFile(const StandardInputFile&) = delete;
    ~StandardInputFile();

    const std::string& path() const { return path_; }
    long long size() const { return size_; }

private:
    StandardInputFile(int fd, long long size);
    int fd_;
    std::string path_;
    long long size_;
};

}  // namespace pellora::cli
