// SPDX-License-Identifier: MIT
// The mozLz4 container: what liblz4 compressed comes back whole; every damaged or hostile
// header and block is refused with its own reason, and a file whose length its header
// cannot explain is refused before it is read.
#include "formats/firefox/mozlz4.h"

#include <filesystem>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "support/mozlz4_file.h"
#include "support/scratch_folder.h"

namespace pellora {
namespace {

using testing::lz4Block;
using testing::mozLz4File;
using testing::mozLz4Header;

std::string incompressible(std::size_t size) {
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

TEST(MozLz4, GivesBackWhatLz4Compressed) {
    const std::string cases[] = {
        "",
        "{}",
        R"({"windows":[{"tabs":[{"entries":[{"url":"https://a.org/","title":"caf\u00e9 \u2014 \ud83d\ude00"}]}]}]})",
        std::string(3 << 20, 'a') + "end",  // one long match
        incompressible(70000),              // as long as liblz4 lets it grow
        std::string("nul\0inside", 10),
    };
    testing::ScratchFolder folder("mozlz4");
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes.substr(0, 40));
        const std::string file = mozLz4File(bytes);
        const Result<TextBuffer> decoded = decodeMozLz4(file);
        ASSERT_TRUE(decoded) << decoded.reason();
        EXPECT_EQ(decoded.value().text(), bytes);
        // The JSON reader parses in place: the padding after the text is there and zeroed.
        EXPECT_EQ(std::string_view(decoded.value().text().data() + bytes.size(), kReadPadding),
                  std::string(kReadPadding, '\0'));
        const Result<TextBuffer> read = readMozLz4File(folder.write("a.jsonlz4", file));
        ASSERT_TRUE(read) << read.reason();
        EXPECT_EQ(read.value().text(), bytes);
    }
}

TEST(MozLz4, RefusesDamagedAndHostileContainers) {
    const std::string text = R"({"windows":[)" + std::string(2000, ' ') + "]}";
    const std::string block = lz4Block(text);
    const std::string good = mozLz4Header(static_cast<std::uint32_t>(text.size())) + block;
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", "", "the mozLz4 file is shorter than its header"},
        {"cut in the magic", "mozLz", "the mozLz4 file is shorter than its header"},
        {"cut in the size", std::string("mozLz40\0\x10\x00", 10), "the mozLz4 file is shorter than its header"},
        {"other magic", "mozLz41" + good.substr(7), "not a mozLz4 file: it does not start with mozLz40"},
        {"JSON as it is", text, "not a mozLz4 file: it does not start with mozLz40"},
        {"4 GB stated", mozLz4Header(0xFFFFFFFFu) + block,
         "the mozLz4 file states a size of 4294967295 bytes, above the limit of 1 GiB"},
        {"1 GiB and a byte", mozLz4Header((1u << 30) + 1) + block,
         "the mozLz4 file states a size of 1073741825 bytes, above the limit of 1 GiB"},
        {"no block", mozLz4Header(10), "the mozLz4 file ends after its header"},
        {"more stated than held", mozLz4File(text, static_cast<std::uint32_t>(text.size() + 5)),
         "the mozLz4 block decodes to 2014 bytes, a size that does not match the 2019 it states"},
        {"less stated than held", mozLz4File(text, 100), "the mozLz4 block decodes past its stated size of 100 bytes"},
        {"truncated block", good.substr(0, good.size() - 3), "the mozLz4 block is truncated or corrupt"},
        {"block cut to its first byte", good.substr(0, 13), "the mozLz4 block is truncated or corrupt"},
        {"corrupt block", mozLz4Header(static_cast<std::uint32_t>(text.size())) + std::string(block.size(), '\xFF'),
         "the mozLz4 block is truncated or corrupt"},
        {"bytes after the block", good + "xyz", "the mozLz4 block is truncated or corrupt"},
        {"block longer than its size allows", mozLz4Header(4) + std::string(100, '\0'),
         "the mozLz4 block is longer than its stated size allows"},
    };
    testing::ScratchFolder folder("mozlz4-hostile");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Result<TextBuffer> decoded = decodeMozLz4(c.bytes);
        ASSERT_FALSE(decoded);
        EXPECT_EQ(decoded.reason(), c.reason);
        EXPECT_EQ(decoded.kind(), ErrorKind::Refused);
        const Result<TextBuffer> read = readMozLz4File(folder.write("x.jsonlz4", c.bytes));
        ASSERT_FALSE(read);
        EXPECT_EQ(read.reason(), c.reason);
    }
}

// A gigabyte that its header says is a few bytes is never read: the file is sparse, so
// reading it would cost the test a gigabyte of memory rather than of disk.
TEST(MozLz4, RefusesAFileTooLongForItsHeaderBeforeReadingIt) {
    testing::ScratchFolder folder("mozlz4-long");
    const std::filesystem::path file = folder.write("big.jsonlz4", mozLz4File("{}"));
    std::filesystem::resize_file(file, std::uintmax_t{1} << 30);
    const Result<TextBuffer> read = readMozLz4File(file);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.reason(), "the mozLz4 block is longer than its stated size allows");
}

TEST(MozLz4, ReportsFilesThatCannotBeRead) {
    testing::ScratchFolder folder("mozlz4-unreadable");
    const Result<TextBuffer> missing = readMozLz4File(folder.path() / "missing.jsonlz4");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.kind(), ErrorKind::NotFound);
    const Result<TextBuffer> directory = readMozLz4File(folder.path());
    ASSERT_FALSE(directory);
    EXPECT_EQ(directory.kind(), ErrorKind::Unreadable);
}

TEST(MozLz4, TellsItsMagic) {
    EXPECT_TRUE(startsLikeMozLz4(mozLz4File("{}")));
    EXPECT_TRUE(startsLikeMozLz4(std::string("mozLz40\0", 8)));
    for (std::string_view other : {std::string_view("mozLz40"), std::string_view("mozLz41\0", 8),
                                   std::string_view("bplist00"), std::string_view("")})
        EXPECT_FALSE(startsLikeMozLz4(other)) << other;
}

}  // namespace
}  // namespace pellora
