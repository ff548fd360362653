// SPDX-License-Identifier: MIT
#include "platform/atomic_write.h"

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "scratch_folder.h"

namespace pellora {
namespace {

namespace fs = std::filesystem;

class AtomicWriteTest : public ::testing::Test {
protected:
    std::size_t entries() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()));
    }

    testing::ScratchFolder scratch_{"atomic-write"};
    const fs::path& folder_ = scratch_.path();
};

TEST_F(AtomicWriteTest, WritesNewFileAndReplacesOldOneKeepingItsMode) {
    const fs::path target = folder_ / "export.txt";
    ASSERT_TRUE(writeFileAtomically(target, "first").ok());
    EXPECT_EQ(testing::readWhole(target), "first");
    ::chmod(target.c_str(), 0640);
    ASSERT_TRUE(writeFileAtomically(target, std::string("sec\0nd", 6)).ok());
    EXPECT_EQ(testing::readWhole(target), std::string("sec\0nd", 6));
    struct stat info {};
    ::stat(target.c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    ASSERT_TRUE(writeFileAtomically(target, "").ok());
    EXPECT_EQ(fs::file_size(target), 0u);
    EXPECT_EQ(entries(), 1u) << "no temporary file is left behind";
}

TEST_F(AtomicWriteTest, FailsWithTheSystemsReasonAndLeavesNothingBehind) {
    std::ofstream(folder_ / "keep.txt") << "old";
    fs::create_directories(folder_ / "a-folder");
    struct Case {
        fs::path target;
        const char* reason;
    } cases[] = {
        {folder_ / "missing" / "export.txt", "No such file or directory"},
        {folder_ / "a-folder", "Is a directory"},
        {folder_ / "keep.txt" / "export.txt", "Not a directory"},
    };
    for (const Case& c : cases) {
        Status written = writeFileAtomically(c.target, "new");
        ASSERT_FALSE(written.ok()) << c.target;
        EXPECT_EQ(written.reason(), c.reason) << c.target;
    }
    EXPECT_EQ(testing::readWhole(folder_ / "keep.txt"), "old");
    EXPECT_EQ(entries(), 2u);
}

TEST_F(AtomicWriteTest, PiecesAppearOnlyOnCommitAndAnAbandonedWriterLeavesNoTrace) {
    const fs::path target = folder_ / "export.txt";
    std::ofstream(target) << "old";
    {
        Result<AtomicFileWriter> file = AtomicFileWriter::create(target);
        ASSERT_TRUE(file.ok());
        ASSERT_TRUE(file.value().write("new ").ok());
        ASSERT_TRUE(file.value().write("bytes").ok());
        EXPECT_EQ(testing::readWhole(target), "old");
        EXPECT_EQ(entries(), 2u) << "the temporary file sits beside the target";
        ASSERT_TRUE(file.value().commit().ok());
        EXPECT_FALSE(file.value().write("more").ok()) << "a committed writer takes nothing more";
    }
    EXPECT_EQ(testing::readWhole(target), "new bytes");
    {
        Result<AtomicFileWriter> file = AtomicFileWriter::create(target);
        ASSERT_TRUE(file.ok());
        ASSERT_TRUE(file.value().write("half an export").ok());
    }
    EXPECT_EQ(testing::readWhole(target), "new bytes");
    EXPECT_EQ(entries(), 1u);
}

}  // namespace
}  // namespace pellora
