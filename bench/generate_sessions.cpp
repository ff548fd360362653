// SPDX-License-Identifier: MIT
// pellora-generate SHAPE MEGABYTES OUTPUT [SEED]: writes one benchmark input file.
// SHAPE: native, document, dataurl, plist-xml, plist-bin, bookmarks, markdown, links, csv, firefox, buddy or toby. MEGABYTES
// may be fractional
// (0.01 for a 10 KB file).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "session_generator.h"

int main(int argc, char** argv) {
    using namespace pellora::bench;
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "usage: %s native|document|dataurl|plist-xml|plist-bin|bookmarks|markdown|links|csv|firefox|buddy|toby MEGABYTES OUTPUT [SEED]\n",
                     argv[0]);
        return 2;
    }
    const auto shape = shapeFromName(argv[1]);
    const double megabytes = std::strtod(argv[2], nullptr);
    if (!shape || !(megabytes > 0)) {
        std::fprintf(stderr, "%s: unknown shape or size\n", argv[0]);
        return 2;
    }
    const std::uint64_t seed = argc == 5 ? std::strtoull(argv[4], nullptr, 10) : kDefaultSeed;
    const std::string bytes = generate(*shape, static_cast<std::size_t>(megabytes * 1e6), seed);
    std::FILE* out = std::fopen(argv[3], "wb");
    if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fclose(out) != 0) {
        std::perror(argv[3]);
        return 1;
    }
    return 0;
}
