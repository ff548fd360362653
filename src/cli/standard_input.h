// SPDX-License-Identifier: MIT
// Standard input as a file to import: copied once into an unnamed scratch file, which the
// importers then read by its /proc/self/fd path like any other file. Its kind is told by
// its content, since it has no name.
#pragma once

#include <string>

#include "import/import_dispatcher.h"
#include "platform/result.h"

namespace pellora::cli {

class StandardInputFile {
public:
    // Copies standard input to its end; what stops it (reading it, or holding it in the
    // scratch file) is Unreadable.
    static Result<StandardInputFile> read();

    StandardInputFile(StandardInputFile&& other) noexcept;
    StandardInputFile(const StandardInputFile&) = delete;
    ~StandardInputFile();

    const std::string& path() const { return path_; }
    import::FileKind kind() const { return kind_; }
    long long size() const { return size_; }

private:
    StandardInputFile(int fd, import::FileKind kind, long long size);
    int fd_;
    std::string path_;
    import::FileKind kind_;
    long long size_;
};

}  // namespace pellora::cli
