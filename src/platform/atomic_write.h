// SPDX-License-Identifier: MIT
// Writing a file so that it is never seen half written.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <sys/types.h>

#include "platform/result.h"

namespace pellora {

// A file written piece by piece and seen whole or not at all. The bytes go to a temporary
// file created exclusively (unpredictable name) in the target's folder; commit() flushes
// it to disk and renames it over the target. Until then the target keeps its old bytes,
// and a writer dropped without a commit (or after a failed write) removes its temporary
// file. Reasons carry the system's description. A new file gets the usual mode (0666
// less the umask); a replaced file keeps its mode.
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
    AtomicFileWriter(int fd, std::filesystem::path target, std::string temporary, mode_t mode)
        : fd_(fd), target_(std::move(target)), temporary_(std::move(temporary)), mode_(mode) {}
    Status abandon(int error);

    int fd_;
    std::filesystem::path target_;
    std::string temporary_;
    mode_t mode_;
};

// The whole of `bytes` through an AtomicFileWriter.
Status writeFileAtomically(const std::filesystem::path& target, std::string_view bytes);

}  // namespace pellora
