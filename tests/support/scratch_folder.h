// SPDX-License-Identifier: MIT
// A private folder for tests and fuzz targets that read and write real files.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pellora::testing {

// A folder of its own (made with mkdtemp) under the system's temporary folder, removed
// with all it holds afterwards, even files a test made unreadable.
class ScratchFolder {
public:
    explicit ScratchFolder(std::string_view tag = "test") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / ("pellora-" + std::string(tag) + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a scratch folder from " + pattern);
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    // Writes (or rewrites) the file `name` in the folder. A failed write throws: a test or
    // fuzz input must not go on with a file that does not hold what it meant to write.
    std::filesystem::path write(const std::string& name, std::string_view bytes) const {
        const std::filesystem::path file = path_ / name;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) throw std::runtime_error("cannot write " + file.string());
        return file;
    }

private:
    std::filesystem::path path_;
};

}  // namespace pellora::testing
