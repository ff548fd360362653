// SPDX-License-Identifier: MIT
#include "platform/text_file.h"

#include <filesystem>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/scratch_folder.h"

namespace pellora {
namespace {

namespace fs = std::filesystem;

class TextFileTest : public ::testing::Test {
protected:
    fs::path write(const std::string& name, const std::string& bytes) { return scratch_.write(name, bytes); }

    testing::ScratchFolder scratch_{"text-file"};
    const fs::path& folder_ = scratch_.path();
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
