// SPDX-License-Identifier: MIT
#include "cli/scratch_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pellora::cli {
namespace {

// 0 when `folder` is a folder that files may be made in, else the reason (an errno).
int unusable(const char* folder) {
    struct stat info {};
    if (::stat(folder, &info) != 0) return errno;
    if (!S_ISDIR(info.st_mode)) return ENOTDIR;
    return ::access(folder, W_OK | X_OK) == 0 ? 0 : errno;
}

}  // namespace

ScratchFolder scratchFolder() {
    const char* given = std::getenv("TMPDIR");
    if (!given || !*given) return {"/tmp", "/tmp ($TMPDIR not set)"};
    if (const int why = unusable(given); why != 0)
        return {"/tmp", "/tmp ($TMPDIR " + std::string(given) + ": " + std::strerror(why) + ")"};
    return {given, "$TMPDIR (" + std::string(given) + ")"};
}

int openScratchFile(const ScratchFolder& folder) {
    int fd = ::open(folder.path.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
    std::string name = folder.path + "/.pellora-convert.XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) ::unlink(name.c_str());
    return fd;
}

}  // namespace pellora::cli
