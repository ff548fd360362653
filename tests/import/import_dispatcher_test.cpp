// SPDX-License-Identifier: MIT
#include "import/import_dispatcher.h"

#include "formats/input_shapes.h"

#include <filesystem>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "json_printing.h"
#include "platform/json_reader.h"
#include "support/scratch_folder.h"

namespace pellora::import {
namespace {

namespace fs = std::filesystem;

class ImportDispatcherTest : public ::testing::Test {
protected:
    fs::path write(const std::string& name, const std::string& bytes) { return scratch_.write(name, bytes); }

    Status import(const fs::path& path) {
        SessionSink sink(records_);
        return importFile(path, sink).status;
    }

    // The kind of a failed import; nothing when the file was imported.
    std::optional<ErrorKind> failureKind(const fs::path& path) {
        const Status result = import(path);
        return result ? std::nullopt : std::optional(result.kind());
    }

    pellora::testing::ScratchFolder scratch_{"dispatch"};
    const fs::path& folder_ = scratch_.path();
    std::vector<SessionRecord> records_;
};

constexpr const char* kTwoRecords =
    R"([{"name":"A","notes":"","windows":"[{\"tabs\":[{\"url\":\"https:\\\/\\\/a.org\"}]}]","extra":[1e400]},)"
    R"({"name":null,"windows":"[]"}])";

TEST_F(ImportDispatcherTest, NativeRecordsAreDeliveredUnchangedInFileOrder) {
    const Status result = import(write("s.json", kTwoRecords));
    ASSERT_TRUE(result) << result.reason();
    const json::Value expected = json::parse(kTwoRecords).value();
    ASSERT_EQ(records_.size(), 2u);
    EXPECT_EQ(records_[0], expected.asArray()->at(0));
    EXPECT_EQ(records_[1], expected.asArray()->at(1));
}

// A shell that shows progress is told how far each file is read, in steps of at least a
// MiB, from each file's start; an import without a receiver tells nothing and costs nothing.
TEST_F(ImportDispatcherTest, ProgressIsToldWithinEachFile) {
    std::string text = "[";
    for (int i = 0; i < 600; ++i) text += std::string(i ? "," : "") + R"({"name":"s)" + std::to_string(i) + R"(","notes":")" + std::string(10'000, 'n') + "\"}";
    text += "]";
    const fs::path first = write("first.json", text);
    const fs::path second = write("second.json", text);

    std::vector<std::size_t> told;
    std::vector<std::size_t> recordsWhenTold;
    SessionSink sink(records_);
    const ReadProgress::Receiver receiver = [&](std::size_t bytesRead) {
        told.push_back(bytesRead);
        recordsWhenTold.push_back(records_.size());
    };
    const ImportRequest request{Naming::Named, nullptr, &receiver};
    ASSERT_TRUE(importFile(first, sink, request));
    const std::size_t firstFileSteps = told.size();
    ASSERT_TRUE(importFile(second, sink, request));
    ASSERT_EQ(records_.size(), 1200u);

    // Some 6 MB a file: a step at the start of each and then one every MiB.
    EXPECT_EQ(firstFileSteps, told.size() - firstFileSteps);
    EXPECT_GE(firstFileSteps, text.size() / ReadProgress::kStep);
    EXPECT_LE(firstFileSteps, text.size() / ReadProgress::kStep + 1);
    for (std::size_t i = 0; i < told.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LE(told[i], text.size());
        const bool fileStart = i == 0 || i == firstFileSteps;
        if (!fileStart) {
            EXPECT_GE(told[i] - told[i - 1], ReadProgress::kStep);
        }
        // Told after the records before the offset were delivered: about 10 KB each.
        const std::size_t inFile = recordsWhenTold[i] - (i < firstFileSteps ? 0 : 600);
        EXPECT_NEAR(static_cast<double>(told[i]), static_cast<double>(inFile) * 10'025, 10'100.0);
    }
    EXPECT_LT(told[firstFileSteps], told[firstFileSteps - 1]) << "offsets start again with the second file";

    std::vector<SessionRecord> quiet;
    SessionSink silent(quiet);
    ASSERT_TRUE(importFile(first, silent));
    EXPECT_EQ(quiet.size(), 600u);
}

TEST_F(ImportDispatcherTest, NativeRecordsWithoutNameStopTheFileKeepingEarlierOnes) {
    struct Case {
        const char* text;
        std::size_t kept;
        const char* reason;
    } cases[] = {
        {R"([{"notes":""}])", 0, "record 1 has no \"name\""},
        {R"([{"name":"A"},{}])", 1, "record 2 is an empty object"},
        {R"([{"name":"A"},{"name":"B"},{"Name":"C"},{"name":"D"}])", 2, "record 3 has no \"name\""},
    };
    for (const Case& c : cases) {
        records_.clear();
        const Status result = import(write("n.json", c.text));
        ASSERT_FALSE(result) << c.text;
        EXPECT_EQ(result.kind(), ErrorKind::Refused) << c.text;
        EXPECT_EQ(result.reason(), c.reason);
        EXPECT_EQ(records_.size(), c.kept) << c.text;
    }
}

// Whichever way a file is read, one that is not there is NotFound and one that is there but
// cannot be read is Unreadable, with the system's description; what is read but not in a
// shape we read is Refused.
TEST_F(ImportDispatcherTest, FailuresCarryTheirKindAndTheSystemsReason) {
    fs::create_directories(folder_ / "folder.json");
    fs::create_directories(folder_ / "folder.plist");
    ASSERT_EQ(::mkfifo((folder_ / "fifo.json").c_str(), 0600), 0);
    const fs::path plainFile = write("plain.txt", "[]");
    struct Case {
        fs::path path;
        ErrorKind kind;
        std::string reason;
    } cases[] = {
        {folder_ / "missing.txt", ErrorKind::NotFound, "No such file or directory"},
        {plainFile / "inside.json", ErrorKind::NotFound, "Not a directory"},
        {folder_ / "missing.plist", ErrorKind::NotFound, "cannot read the property list: No such file or directory"},
        {folder_ / "folder.json", ErrorKind::Unreadable, "Is a directory"},
        {folder_ / "folder.plist", ErrorKind::Unreadable, "cannot read the property list: Is a directory"},
        {folder_ / "fifo.json", ErrorKind::Unreadable, "not a regular file"},
        // Opens, but nothing is mapped at its offset 0: the read fails.
        {"/proc/self/mem", ErrorKind::Unreadable, "Input/output error"},
        {write("latin1.json", "[{\"name\":\"caf\xE9\"}]"), ErrorKind::Unreadable, "not valid UTF-8 text"},
        {write("refused.json", "{}"), ErrorKind::Refused, "the JSON object is empty"},
        {write("refused.plist", "[]"), ErrorKind::Refused, "the file is not a property list that can be read"},
    };
    for (const Case& c : cases) {
        const Status result = import(c.path);
        ASSERT_FALSE(result) << c.path;
        EXPECT_EQ(result.kind(), c.kind) << c.path;
        EXPECT_EQ(result.reason(), c.reason) << c.path;
    }
    // Root reads whatever the permissions say.
    if (::geteuid() != 0) {
        const fs::path locked = write("locked.json", kTwoRecords);
        fs::permissions(locked, fs::perms::none);
        EXPECT_EQ(failureKind(locked), ErrorKind::Unreadable);
    }
    EXPECT_TRUE(records_.empty());
}

// A file that is not JSON is refused with one plain reason, whichever importer reads it.
TEST_F(ImportDispatcherTest, BrokenJsonIsRefusedWithOnePlainReason) {
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {R"([{"name": "a",}])", "the file is not JSON: a comma, colon, bracket or brace is missing or out of place"},
        {R"([{"name": "a"})", "the file is not JSON: the brackets and braces do not pair up"},
        {R"({"sessions": [{"name": "a",}]})",
         "the file is not JSON: a comma, colon, bracket or brace is missing or out of place"},
        {"Pellora sessions", "the file is not JSON: a comma, colon, bracket or brace is missing or out of place"},
        {"", "the file is not JSON: the text is empty"},
    };
    for (const auto& c : cases) {
        const Status result = import(write("broken.json", c.text));
        ASSERT_FALSE(result) << c.text;
        EXPECT_EQ(result.kind(), ErrorKind::Refused) << c.text;
        EXPECT_EQ(result.reason(), c.reason) << c.text;
    }
}

// What is not a non-empty array of objects, and does not start with the backup prefix,
// goes to the sessions-document importer: these are all refused there and add nothing.
TEST_F(ImportDispatcherTest, OtherShapesGoToTheSessionsDocumentImporter) {
    const char* texts[] = {
        "",
        "[]",
        "{}",
        R"([{"name":"A"},{"name":"B"},3])",
        "[[{\"name\":\"A\"}]]",
        "not json",
        " data:image/png;base64,eyJhIjoxfQ==",
        "\ndata:image/png;base64,eyJhIjoxfQ==",
    };
    for (const char* text : texts) {
        const Status result = import(write("d.json", text));
        ASSERT_FALSE(result) << text;
        EXPECT_EQ(result.kind(), ErrorKind::Refused) << text;
        EXPECT_FALSE(result.reason().empty());
    }
    EXPECT_TRUE(records_.empty());
    ASSERT_TRUE(import(write("doc.json", R"({"sessions":[{"name":"S","windows":[{"tabs":[]}]}]})")));
    ASSERT_EQ(records_.size(), 1u);
    EXPECT_EQ(*records_[0].find("name"), json::Value("S"));
}

TEST_F(ImportDispatcherTest, RoutesByExactExtensionAndExactPrefix) {
    // "plist" exactly, letter case included: a .PLIST file holding records is read as text.
    EXPECT_TRUE(import(write("backup.PLIST", kTwoRecords)));
    // A .plist file is never read as JSON, whatever it holds.
    EXPECT_EQ(failureKind(write("records.plist", kTwoRecords)), ErrorKind::Refused);
    // The backup prefix only from the very first character, and with its exact case.
    EXPECT_EQ(failureKind(write("b.txt", "data:image/png;base64,eyJhIjoxfQ==")), ErrorKind::Refused);
    EXPECT_EQ(failureKind(write("c.txt", "DATA:image/png;base64,W10=")), ErrorKind::Refused);
    EXPECT_EQ(records_.size(), 2u);
}

}  // namespace
}  // namespace pellora::import
