// SPDX-License-Identifier: MIT
#include "formats/data_url_backup/data_url_backup_importer.h"

#include <gtest/gtest.h>

#include "import/import_test_support.h"
#include "import/session_normaliser.h"
#include "json_printing.h"
#include "platform/json_writer.h"
#include "support/json_fixtures.h"
#include "support/session_fixtures.h"

namespace pellora::import {
namespace {

using json::Value;
using testing::addressesOf;
using testing::Collector;
using testing::encodeBase64;
using testing::nameOf;
using testing::windowsOf;
using pellora::testing::dataUrlBackup;

constexpr std::string_view kPrefix = "data:image/png;base64,";

// A document whose "data" holds the given session list.
std::string documentWith(std::string_view sessionList) {
    return json::writeCompact(json::makeObject({{"Pelloraname", "Pellora"}, {"data", sessionList}}));
}

// A valid document whose length leaves `remainder` bytes for the final base64 group.
std::string documentOfSize(std::size_t remainder) {
    std::string document = documentWith("[]");
    while (document.size() % 3 != remainder) document += ' ';
    return document;
}

std::string withoutPadding(std::string text) {
    while (text.ends_with('=')) text.pop_back();
    return text;
}

struct RefusalCase {
    const char* label;
    std::string file;          // the whole file text
    std::size_t keptSessions;  // sessions added before the refusal
    const char* reason;
};

class DataUrlBackupRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(DataUrlBackupRefusal, FailsWithAReasonKeepingEarlierSessions) {
    const RefusalCase& c = GetParam();
    Collector collector;
    const Status status = importDataUrlBackup(c.file, collector.sink);
    ASSERT_FALSE(status);
    EXPECT_NE(status.reason().find(c.reason), std::string::npos) << status.reason();
    ASSERT_EQ(collector.sessions().size(), c.keptSessions);
    for (const SessionRecord& record : collector.sessions()) EXPECT_EQ(nameOf(record), "kept");
}

const std::string kValid = dataUrlBackup(documentWith("[]"));
constexpr const char* kKept = R"({"name":"kept","windows":{}})";

INSTANTIATE_TEST_SUITE_P(
    FailureTable, DataUrlBackupRefusal,
    ::testing::Values(
        // The base64 layer: strict, nothing skipped, the final group padded.
        RefusalCase{"TrailingLineBreak", kValid + "\n", 0, "not valid base64"},
        RefusalCase{"TrailingCarriageReturnLineFeed", kValid + "\r\n", 0, "not valid base64"},
        RefusalCase{"SpaceInside", kValid.substr(0, 30) + " " + kValid.substr(30), 0, "not valid base64"},
        RefusalCase{"LineBreakInside", kValid.substr(0, 30) + "\n" + kValid.substr(30), 0, "not valid base64"},
        RefusalCase{"UrlSafeAlphabet", std::string(kPrefix) + "eyJh-_==", 0, "not valid base64"},
        RefusalCase{"UnpaddedOneByteGroup", withoutPadding(dataUrlBackup(documentOfSize(1))), 0, "not valid base64"},
        RefusalCase{"UnpaddedTwoByteGroup", withoutPadding(dataUrlBackup(documentOfSize(2))), 0, "not valid base64"},
        RefusalCase{"PaddingInTheMiddle", std::string(kPrefix) + "e30=e30=", 0, "not valid base64"},
        // The ASCII layer.
        RefusalCase{"NonAsciiByte", dataUrlBackup("{\"Pelloraname\":\"Caf\xC3\xA9\",\"data\":\"[]\"}"), 0,
                    "not ASCII"},
        // The document.
        RefusalCase{"NotJson", dataUrlBackup("Pelloraname data"), 0, "not a JSON object"},
        RefusalCase{"TopLevelArray", dataUrlBackup(R"([{"Pelloraname":1,"data":"[]"}])"), 0, "not a JSON object"},
        RefusalCase{"EmptyDocument", dataUrlBackup(""), 0, "not a JSON object"},
        RefusalCase{"NoMarker", dataUrlBackup(R"({"data":"[{\"name\":\"a\",\"windows\":{}}]"})"), 0,
                    "no \"Pelloraname\""},
        RefusalCase{"MarkerInOtherCase", dataUrlBackup(R"({"pelloraname":1,"data":"[]"})"), 0, "no \"Pelloraname\""},
        RefusalCase{"NoData", dataUrlBackup(R"({"Pelloraname":1})"), 0, "no \"data\""},
        RefusalCase{"DataArray", dataUrlBackup(R"({"Pelloraname":1,"data":[]})"), 0, "\"data\" is not text"},
        RefusalCase{"DataNull", dataUrlBackup(R"({"Pelloraname":1,"data":null})"), 0, "\"data\" is not text"},
        // The sessions.
        RefusalCase{"SecondSessionEmpty", dataUrlBackup(documentWith(std::string("[") + kKept + ",{}]")), 1,
                    "session 2 has no \"name\""},
        RefusalCase{"NameNumber", dataUrlBackup(documentWith(R"([{"name":1,"windows":{}}])")), 0,
                    "session 1: \"name\" is not text"},
        RefusalCase{"NameNull", dataUrlBackup(documentWith(R"([{"name":null,"windows":{}}])")), 0,
                    "\"name\" is not text"},
        RefusalCase{"NoWindows", dataUrlBackup(documentWith(std::string("[") + kKept + R"(,{"name":"b"}])")), 1,
                    "session 2 (\"b\") has no \"windows\""},
        RefusalCase{"WindowsArray", dataUrlBackup(documentWith(R"([{"name":"b","windows":[["https://a.org"]]}])")), 0,
                    "\"windows\" is not an object"},
        RefusalCase{"AddressNumber",
                    dataUrlBackup(documentWith(std::string("[") + kKept + R"(,{"name":"b","windows":{"w":["a",2]}}])")),
                    1, "address 2 of window \"w\" is not text"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.label; });

TEST(DataUrlBackupImporter, BuildsOneRecordPerSessionWithUrlListWindows) {
    // Escaped slashes in the "data" text come out as plain "/".
    const std::string document =
        R"({"Pelloraname":null,"version":2,"data":"[{\"name\":\"Work\",\"notes\":\"n\",\"windows\":)"
        R"({\"w1\":[\"https:\\\/\\\/a.org\\\/1\",\"https:\/\/b.org\",\"https://a.org/1\"],\"w2\":[]}},)"
        R"({\"name\":\"Work\",\"windows\":{}}]"})";
    Collector collector;
    const Status status = importDataUrlBackup(dataUrlBackup(document), collector.sink);
    ASSERT_TRUE(status) << status.reason();
    ASSERT_EQ(collector.sessions().size(), 2u);

    const SessionRecord& first = collector.sessions()[0];
    ASSERT_EQ(first.asObject()->size(), 3u);
    EXPECT_EQ(nameOf(first), "Work");
    EXPECT_EQ(*first.find("notes"), Value(""));
    const json::Array windows = windowsOf(first);
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(*windows[0].find("title"), Value("3 tabs"));
    EXPECT_EQ(*windows[0].find("tabs"), Value(json::Array{makeTabRecord("", "https://a.org/1"),
                                                          makeTabRecord("", "https://b.org"),
                                                          makeTabRecord("", "https://a.org/1")}));
    EXPECT_EQ(*windows[1].find("title"), Value("0 tabs"));
    EXPECT_EQ(*collector.sessions()[1].find("windows"), Value("[]"));
}

TEST(DataUrlBackupImporter, PaddedFinalGroupsDecode) {
    // The same documents as the unpadded refusals, with their padding, import.
    for (const std::size_t remainder : {0u, 1u, 2u}) {
        Collector collector;
        const Status status = importDataUrlBackup(dataUrlBackup(documentOfSize(remainder)), collector.sink);
        EXPECT_TRUE(status) << remainder << ": " << status.reason();
    }
}

TEST(DataUrlBackupImporter, DataWithoutASessionListImportsNothing) {
    for (const char* data : {"[]", "not JSON", "{\"name\":\"a\",\"windows\":{}}", "[1]", "[{\"name\":\"a\"},[]]", ""}) {
        Collector collector;
        EXPECT_TRUE(importDataUrlBackup(dataUrlBackup(documentWith(data)), collector.sink)) << data;
        EXPECT_TRUE(collector.sessions().empty()) << data;
    }
}

TEST(DataUrlBackupImporter, TextWithoutThePrefixIsTakenWhole) {
    Collector collector;
    EXPECT_TRUE(importDataUrlBackup(encodeBase64(documentWith(std::string("[") + kKept + "]")), collector.sink));
    EXPECT_EQ(collector.sessions().size(), 1u);
}

TEST(DataUrlBackupImporter, HostileSizesAndNestingFailCleanlyOrImport) {
    // Deep nesting inside "data": the session list cannot be read, so nothing is added.
    {
        Collector collector;
        EXPECT_TRUE(importDataUrlBackup(dataUrlBackup(documentWith(std::string(200000, '['))), collector.sink));
        EXPECT_TRUE(collector.sessions().empty());
    }
    // Deep nesting of the document itself.
    {
        Collector collector;
        EXPECT_FALSE(importDataUrlBackup(
            dataUrlBackup(R"({"Pelloraname":1,"x":)" + std::string(200000, '[') + std::string(200000, ']') + "}"),
            collector.sink));
    }
    // Base64 of a large document (4 MiB of other members) decodes and imports.
    {
        const std::string document = R"({"Pelloraname":1,"pad":")" + std::string(4 << 20, 'x') +
                                     R"(","data":"[{\"name\":\"a\",\"windows\":{}}]"})";
        Collector collector;
        const Status status = importDataUrlBackup(dataUrlBackup(document), collector.sink);
        ASSERT_TRUE(status) << status.reason();
        EXPECT_EQ(collector.sessions().size(), 1u);
    }
    // One session of 10,000 tabs.
    {
        std::string list = R"([{"name":"big","windows":{"w":[)";
        for (int i = 0; i < 10000; ++i) list += (i ? ",\"https://a.org/" : "\"https://a.org/") + std::to_string(i) + "\"";
        list += "]}}]";
        Collector collector;
        const Status status = importDataUrlBackup(dataUrlBackup(documentWith(list)), collector.sink);
        ASSERT_TRUE(status) << status.reason();
        ASSERT_EQ(collector.sessions().size(), 1u);
        const auto addresses = addressesOf(collector.sessions()[0]);
        ASSERT_EQ(addresses.size(), 1u);
        EXPECT_EQ(addresses[0].size(), 10000u);
        EXPECT_EQ(addresses[0].back(), "https://a.org/9999");
    }
}

}  // namespace
}  // namespace pellora::import
