// SPDX-License-Identifier: MIT
// A scratch folder for tests that read and write real files.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace pellora::testing {

// A folder of its own under the system's temporary folder, removed afterwards.
class ScratchFolder {
public:
    explicit ScratchFolder(std::string_view tag) {
        static int serial = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("pellora-" + std::string(tag) + "-" + std::to_string(::getpid()) + "-" +
                 std::to_string(++serial));
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::filesystem::path write(const std::string& name, std::string_view bytes) const {
        const std::filesystem::path file = path_ / name;
        std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file;
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::string readWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace pellora::testing
