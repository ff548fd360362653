// SPDX-License-Identifier: MIT
// pellora-floor FILE [OUTPUT]: the cost of one bare read of a JSON file, the baseline a
// conversion is measured against. One simdjson DOM parse of the file, then the document
// written back minified (simdjson::to_string) to OUTPUT (default /dev/null). Default
// allocator, nothing else.
#include <cstdio>

#include <simdjson.h>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s FILE [OUTPUT]\n", argv[0]);
        return 2;
    }
    simdjson::padded_string text;
    if (auto error = simdjson::padded_string::load(argv[1]).get(text)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], simdjson::error_message(error));
        return 1;
    }
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (auto error = parser.parse(text).get(root)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], simdjson::error_message(error));
        return 1;
    }
    const std::string minified = simdjson::to_string(root);
    std::FILE* out = std::fopen(argc == 3 ? argv[2] : "/dev/null", "wb");
    if (!out || std::fwrite(minified.data(), 1, minified.size(), out) != minified.size() || std::fclose(out) != 0) {
        std::perror("output");
        return 1;
    }
    return 0;
}
