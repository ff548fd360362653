// SPDX-License-Identifier: MIT
// Whole files read into memory, and large files written without holding them in memory.
#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace pellora::testing {

// The bytes of a file; empty if it cannot be read.
inline std::string readFileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Streams `count` copies of each piece into a file, so that a file of hundreds of
// megabytes never stands in the test's own memory.
class FileBuilder {
public:
    explicit FileBuilder(const std::filesystem::path& path) : out_(path, std::ios::binary | std::ios::trunc) {}
    FileBuilder& add(std::string_view bytes, std::size_t count = 1) {
        for (std::size_t i = 0; i < count; ++i) out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return *this;
    }

private:
    std::ofstream out_;
};

}  // namespace pellora::testing
