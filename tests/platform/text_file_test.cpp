// SPDX-License-Identifier: MIT
#include "platform/text_file.h"

#include <cstring>
#include <filesystem>
#include <vector>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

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

// How many of the pages of [data, data + size) are resident.
std::size_t residentPages(const char* data, std::size_t size) {
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(data) & ~(page - 1);
    const std::size_t length = reinterpret_cast<std::uintptr_t>(data) + size - begin;
    std::vector<unsigned char> pages((length + page - 1) / page);
    if (::mincore(reinterpret_cast<void*>(begin), length, pages.data()) != 0) {
        ADD_FAILURE() << "mincore: " << std::strerror(errno);
        return 0;
    }
    std::size_t resident = 0;
    for (unsigned char flags : pages) resident += flags & 1;
    return resident;
}

// A reader gives back the pages it is done with: whole 2 MiB pages before the offset, none
// after it, and the text after the offset stays as it was.
TEST(TextBuffer, GivesBackTheWholePagesBeforeAnOffset) {
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    struct Case {
        std::size_t offset;
        std::size_t released;  // bytes from the start that go back
    } cases[] = {
        {0, 0}, {kMiB, 0}, {2 * kMiB - 1, 0}, {2 * kMiB, 2 * kMiB}, {9 * kMiB + 5, 8 * kMiB},
        {16 * kMiB, 16 * kMiB}, {100 * kMiB, 16 * kMiB},  // never past the text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        TextBuffer text = TextBuffer::ofSize(16 * kMiB + 10);
        ASSERT_EQ(text.text().size(), 16 * kMiB + 10);
        std::memset(text.data(), 'x', text.text().size());
        text.releaseBefore(c.offset);
        const std::string_view after = text.text().substr(c.released);
        EXPECT_EQ(residentPages(text.text().data(), c.released), 0u);
        EXPECT_EQ(residentPages(after.data(), after.size()), (after.size() + page - 1) / page);
        EXPECT_EQ(after.find_first_not_of('x'), std::string_view::npos);
        EXPECT_EQ(text.text().data()[text.text().size()], '\0') << "the padding stays";
        if (c.released > 0) {
            EXPECT_EQ(text.text()[c.released - 1], '\0');
        }
    }
}

TEST(TextBuffer, ASmallTextStaysWhole) {
    TextBuffer text("link lines");
    text.releaseBefore(5);
    text.releaseBefore(1000);
    EXPECT_EQ(text.text(), "link lines");
}

}  // namespace
}  // namespace pellora
