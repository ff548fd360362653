// SPDX-License-Identifier: MIT
#include "platform/text_file.h"

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace pellora {
namespace {

namespace fs = std::filesystem;

class TextFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("pellora-text-file-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path write(const std::string& name, const std::string& bytes) {
        const fs::path path = folder_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    fs::path folder_;
};

TEST_F(TextFileTest, ReadsUtf8TextWhole) {
    const std::string bytes = "\xEF\xBB\xBF[\"caf\xC3\xA9\"]\n";
    Result<TextBuffer> read = readTextFile(write("a.json", bytes));
    ASSERT_TRUE(read.ok()) << read.reason();
    EXPECT_EQ(read.value().text(), bytes);
    EXPECT_EQ(readTextFile(write("empty.json", "")).value().text(), "");
}

TEST_F(TextFileTest, RefusesWhatIsNotReadableUtf8Text) {
    ::mkfifo((folder_ / "fifo.json").c_str(), 0600);
    struct Case {
        fs::path path;
        const char* reason;
    } cases[] = {
        {write("latin1.txt", "caf\xE9"), "not valid UTF-8 text"},
        {write("truncated.txt", "\xE6\x9D"), "not valid UTF-8 text"},
        {folder_ / "missing.json", "No such file or directory"},
        {folder_, "Is a directory"},
        {folder_ / "fifo.json", "not a regular file"},
    };
    for (const Case& c : cases) {
        Result<TextBuffer> read = readTextFile(c.path);
        ASSERT_FALSE(read.ok()) << c.path;
        EXPECT_EQ(read.reason(), c.reason);
    }
}

}  // namespace
}  // namespace pellora
