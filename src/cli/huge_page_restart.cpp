// SPDX-License-Identifier: MIT
#include "cli/huge_page_restart.h"

#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace pellora::cli {
namespace {

// The mmap threshold is fixed at glibc's starting value: left to grow, it moves the parsers'
// short-lived buffers onto the huge-page heap, which they fragment.
constexpr const char* kHugePagesTunable = "glibc.malloc.hugetlb=1:glibc.malloc.mmap_threshold=131072";
// Below this a huge-page heap is no faster and holds more (it grows in 2 MiB steps).
constexpr off_t kHugePageHeapFrom = off_t{32} << 20;

}  // namespace

void restartWithHugePageHeapForLargeInput(char** argv, const std::vector<std::string>& files) {
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    if (tunables && std::strstr(tunables, "glibc.malloc.hugetlb")) return;
    off_t total = 0;
    for (const std::string& file : files) {
        struct stat info {};
        if (::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode)) total += info.st_size;
    }
    if (total < kHugePageHeapFrom) return;
    const std::string setting = tunables && *tunables ? std::string(tunables) + ":" + kHugePagesTunable : kHugePagesTunable;
    if (::setenv("GLIBC_TUNABLES", setting.c_str(), 1) != 0) return;
    ::execv("/proc/self/exe", argv);
    if (tunables) ::setenv("GLIBC_TUNABLES", tunables, 1);
    else ::unsetenv("GLIBC_TUNABLES");
}

}  // namespace pellora::cli
