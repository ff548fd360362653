// SPDX-License-Identifier: MIT
#include "cli/scratch_file.h"

#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace pellora::cli {

const char* scratchFolder() {
    const char* folder = std::getenv("TMPDIR");
    return folder && *folder ? folder : "/tmp";
}

int openScratchFile() {
    const char* folder = scratchFolder();
    int fd = ::open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    std::string name = std::string(folder) + "/.pellora-convert.XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) ::unlink(name.c_str());
    return fd;
}

}  // namespace pellora::cli
