// SPDX-License-Identifier: MIT
// Helpers shared by the fuzz targets.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "import/session_sink.h"
#include "platform/json_value.h"

namespace pellora::fuzz {

// Stops the run with a message: libFuzzer records the input that got here.
[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "property violated: %s\n", what);
    std::abort();
}

inline void require(bool condition, const char* what) {
    if (!condition) fail(what);
}

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// One file in a private folder (created with mkdtemp) that each input is written to, for
// the entry points that take a path. Removed when the process ends normally.
class ScratchFile {
public:
    explicit ScratchFile(std::string_view name) {
        std::string pattern = (std::filesystem::temp_directory_path() / "pellora-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) fail("cannot create a scratch folder");
        folder_ = pattern;
        path_ = folder_ / std::string(name);
    }
    ~ScratchFile() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::filesystem::path& write(std::string_view bytes) const {
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) fail("cannot open the scratch file");
        const char* at = bytes.data();
        std::size_t left = bytes.size();
        while (left > 0) {
            const ssize_t n = ::write(fd, at, left);
            if (n <= 0) fail("cannot write the scratch file");
            at += n;
            left -= static_cast<std::size_t>(n);
        }
        ::close(fd);
        return path_;
    }

    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    std::filesystem::path path_;
};

inline std::string encodeBase64(std::string_view bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    auto at = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[k])); };
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
        for (int shift = 18; shift >= 0; shift -= 6) out.push_back(kAlphabet[(group >> shift) & 63]);
    }
    if (const std::size_t rest = bytes.size() - i; rest > 0) {
        const std::uint32_t group = at(i) << 16 | (rest == 2 ? at(i + 1) << 8 : 0);
        out.push_back(kAlphabet[(group >> 18) & 63]);
        out.push_back(kAlphabet[(group >> 12) & 63]);
        out.push_back(rest == 2 ? kAlphabet[(group >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

// The value with every object's members in ascending key order, at every level, so that
// values written with sorted keys compare equal to the values they were written from.
inline json::Value sortedKeys(const json::Value& value) {
    if (const json::Array* items = value.asArray()) {
        json::Array out;
        out.reserve(items->size());
        for (const json::Value& item : *items) out.push_back(sortedKeys(item));
        return json::Value(std::move(out));
    }
    if (const json::Object* members = value.asObject()) {
        json::Object out;
        out.reserve(members->size());
        for (const json::Member& m : *members) out.push_back({m.key, sortedKeys(m.value)});
        std::stable_sort(out.begin(), out.end(),
                         [](const json::Member& a, const json::Member& b) { return a.key < b.key; });
        return json::Value(std::move(out));
    }
    return value;
}

}  // namespace pellora::fuzz
