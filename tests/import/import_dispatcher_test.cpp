// SPDX-License-Identifier: MIT
#include "import/import_dispatcher.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "json_printing.h"
#include "support/scratch_folder.h"
#include "platform/json_reader.h"

namespace pellora::import {
namespace {

namespace fs = std::filesystem;
using Outcome = ImportResult::Outcome;

class ImportDispatcherTest : public ::testing::Test {
protected:
    fs::path write(const std::string& name, const std::string& bytes) { return scratch_.write(name, bytes); }

    ImportResult import(const fs::path& path) {
        SessionSink sink(records_);
        return importFile(path, sink);
    }

    pellora::testing::ScratchFolder scratch_{"dispatch"};
    const fs::path& folder_ = scratch_.path();
    std::vector<SessionRecord> records_;
};

constexpr const char* kTwoRecords =
    R"([{"name":"A","notes":"","windows":"[{\"tabs\":[{\"url\":\"https:\\\/\\\/a.org\"}]}]","extra":[1e400]},)"
    R"({"name":null,"windows":"[]"}])";

TEST_F(ImportDispatcherTest, NativeRecordsAreDeliveredUnchangedInFileOrder) {
    const ImportResult result = import(write("s.json", kTwoRecords));
    ASSERT_TRUE(result.imported()) << result.reason;
    const json::Value expected = json::parse(kTwoRecords).value();
    ASSERT_EQ(records_.size(), 2u);
    EXPECT_EQ(records_[0], expected.asArray()->at(0));
    EXPECT_EQ(records_[1], expected.asArray()->at(1));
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
        const ImportResult result = import(write("n.json", c.text));
        EXPECT_EQ(result.outcome, Outcome::Refused) << c.text;
        EXPECT_EQ(result.reason, c.reason);
        EXPECT_EQ(records_.size(), c.kept) << c.text;
    }
}

TEST_F(ImportDispatcherTest, UnreadableFilesAreReportedWithTheSystemsReason) {
    fs::create_directories(folder_ / "folder.json");
    struct Case {
        fs::path path;
        const char* reason;
    } cases[] = {
        {write("latin1.json", "[{\"name\":\"caf\xE9\"}]"), "not valid UTF-8 text"},
        {folder_ / "missing.txt", "No such file or directory"},
        {folder_ / "folder.json", "Is a directory"},
    };
    for (const Case& c : cases) {
        const ImportResult result = import(c.path);
        EXPECT_EQ(result.outcome, Outcome::Unreadable) << c.path;
        EXPECT_EQ(result.reason, c.reason);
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
        const ImportResult result = import(write("broken.json", c.text));
        EXPECT_EQ(result.outcome, Outcome::Refused) << c.text;
        EXPECT_EQ(result.reason, c.reason) << c.text;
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
        const ImportResult result = import(write("d.json", text));
        EXPECT_EQ(result.outcome, Outcome::Refused) << text;
        EXPECT_FALSE(result.reason.empty());
    }
    EXPECT_TRUE(records_.empty());
    ASSERT_TRUE(import(write("doc.json", R"({"sessions":[{"name":"S","windows":[{"tabs":[]}]}]})")).imported());
    ASSERT_EQ(records_.size(), 1u);
    EXPECT_EQ(*records_[0].find("name"), json::Value("S"));
}

TEST_F(ImportDispatcherTest, RoutesByExactExtensionAndExactPrefix) {
    // "plist" exactly, letter case included: a .PLIST file holding records is read as text.
    EXPECT_TRUE(import(write("backup.PLIST", kTwoRecords)).imported());
    // A .plist file is never read as JSON, whatever it holds.
    EXPECT_EQ(import(write("records.plist", kTwoRecords)).outcome, Outcome::Refused);
    // The backup prefix only from the very first character, and with its exact case.
    EXPECT_EQ(import(write("b.txt", "data:image/png;base64,eyJhIjoxfQ==")).outcome, Outcome::Refused);
    EXPECT_EQ(import(write("c.txt", "DATA:image/png;base64,W10=")).outcome, Outcome::Refused);
    EXPECT_EQ(records_.size(), 2u);
}

}  // namespace
}  // namespace pellora::import
