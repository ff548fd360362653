// SPDX-License-Identifier: MIT
#include "formats/sessions_document/sessions_document_importer.h"

#include <ctime>
#include <regex>

#include <gtest/gtest.h>

#include "import/import_test_support.h"
#include "import/session_normaliser.h"
#include "json_printing.h"
#include "platform/local_time.h"
#include "support/json_fixtures.h"

namespace pellora::import {
namespace {

using json::makeObject;
using json::Value;
using testing::addressesOf;
using testing::Collector;
using testing::nameOf;
using testing::windowsOf;

struct RefusalCase {
    const char* label;
    const char* document;
    std::size_t keptSessions;  // sessions added before the refusal
    const char* reason;        // a part of the reason
};

class SessionsDocumentRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(SessionsDocumentRefusal, FailsWithAReasonKeepingEarlierSessions) {
    const RefusalCase& c = GetParam();
    Collector collector;
    const Status status = importSessionsDocument(c.document, collector.sink);
    ASSERT_FALSE(status) << c.document;
    EXPECT_NE(status.reason().find(c.reason), std::string::npos) << status.reason();
    ASSERT_EQ(collector.sessions().size(), c.keptSessions);
    for (std::size_t i = 0; i < c.keptSessions; ++i)
        EXPECT_EQ(nameOf(collector.sessions()[i]), "ok" + std::to_string(i + 1));
}

INSTANTIATE_TEST_SUITE_P(
    FailureTable, SessionsDocumentRefusal,
    ::testing::Values(
        RefusalCase{"NotJson", "Pellora sessions", 0, "not JSON"},
        RefusalCase{"EmptyFile", "", 0, "not JSON"},
        RefusalCase{"EmptyArray", "[]", 0, "empty JSON array"},
        RefusalCase{"ArrayWithNumber", R"([{"name":"a"},1])", 0, "not an object"},
        RefusalCase{"EmptyObject", "{}", 0, "empty"},
        RefusalCase{"NoSessions", R"({"session":[]})", 0, "no \"sessions\""},
        RefusalCase{"SessionsNull", R"({"sessions":null})", 0, "\"sessions\" is not a list"},
        RefusalCase{"SessionsText", R"({"sessions":"[]"})", 0, "\"sessions\" is not a list"},
        RefusalCase{"SessionsHoldANonObject", R"({"sessions":[{"windows":[]},2]})", 0,
                    "\"sessions\" is not a list"},
        RefusalCase{"NameNull", R"({"sessions":[{"name":null,"windows":[]}]})", 0,
                    "session 1: \"name\" is not text"},
        RefusalCase{"NameNumber",
                    R"({"sessions":[{"name":"ok1","windows":[]},{"name":3,"windows":[]}]})", 1,
                    "session 2: \"name\""},
        RefusalCase{"SecondOfThreeLacksWindows",
                    R"({"sessions":[{"name":"ok1","windows":[]},{"name":"b"},{"name":"c","windows":[]}]})", 1,
                    "session 2 has no \"windows\""},
        RefusalCase{"WindowsObject", R"({"sessions":[{"name":"a","windows":{"w":[]}}]})", 0,
                    "\"windows\" is not a list of window objects"},
        RefusalCase{"WindowsHoldANonObject", R"({"sessions":[{"name":"a","windows":[{"tabs":[]},[]]}]})",
                    0, "\"windows\" is not a list"},
        RefusalCase{"WindowWithoutTabs", R"({"sessions":[{"name":"a","windows":[{"title":"w"}]}]})", 0,
                    "session 1, window 1 has no \"tabs\""},
        RefusalCase{"TabsHoldText", R"({"sessions":[{"name":"a","windows":[{"tabs":["u"]}]}]})", 0,
                    "\"tabs\" is not a list of tab objects"},
        RefusalCase{"TabWithBooleanFlag",
                    R"({"sessions":[{"name":"a","windows":[{"tabs":[{"url":"u","isPinned":true}]}]}]})", 0,
                    "tab 1: \"isPinned\" is not text"},
        RefusalCase{"TabWithNullTitle",
                    R"({"sessions":[{"name":"ok1","windows":[]},{"windows":[{"tabs":[{"url":"u"},{"title":null}]}]}]})",
                    1, "session 2, window 1, tab 2: \"title\" is not text"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.label; });

TEST(SessionsDocumentImporter, BuildsOneRecordPerSessionFromWhatTheTableNames) {
    Collector collector;
    const Status status = importSessionsDocument(R"({
        "version": 3,
        "sessions": [
          {"name": "Work", "notes": "dropped", "id": 9, "windows": [
             {"title": "ignored", "id": "w1", "tabs": [
                {"title": "A", "url": "https://a.org/1", "isPinned": "true"},
                {"url": "https://b.org/"},
                {"title": "only a title"},
                {}
             ]},
             {"tabs": []}
          ]},
          {"name": "Work", "windows": []}
        ]})",
                                                 collector.sink);
    ASSERT_TRUE(status) << status.reason();
    ASSERT_EQ(collector.sessions().size(), 2u);

    const SessionRecord& first = collector.sessions()[0];
    ASSERT_EQ(first.asObject()->size(), 3u);
    EXPECT_EQ(*first.find("name"), Value("Work"));
    EXPECT_EQ(*first.find("notes"), Value(""));
    const json::Array windows = windowsOf(first);
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(*windows[0].find("title"), Value("4 tabs"));
    EXPECT_EQ(*windows[0].find("tabs"), Value(json::Array{
                                            makeTabRecord("A", "https://a.org/1"),
                                            makeTabRecord(nullptr, "https://b.org/"),
                                            makeTabRecord("only a title", nullptr),
                                            makeTabRecord(nullptr, nullptr),
                                        }));
    EXPECT_EQ(*windows[1].find("title"), Value("0 tabs"));
    EXPECT_EQ(*windows[1].find("tabs"), Value(json::Array{}));
    EXPECT_NE(*windows[0].find("uuid"), *windows[1].find("uuid"));
    for (const char* dropped : {"ignored", "w1", "dropped", "version"})
        EXPECT_EQ(first.find("windows")->asString()->find(dropped), std::string::npos) << dropped;

    // Two sessions of the same name are both kept.
    EXPECT_EQ(*collector.sessions()[1].find("name"), Value("Work"));
    EXPECT_EQ(*collector.sessions()[1].find("windows"), Value("[]"));
}

TEST(SessionsDocumentImporter, AnEmptySessionListImportsNothing) {
    Collector collector;
    EXPECT_TRUE(importSessionsDocument(R"({"sessions":[]})", collector.sink));
    EXPECT_TRUE(collector.sessions().empty());
}

TEST(SessionsDocumentImporter, ASessionWithoutNameIsNamedByTheLocalTimeOfItsConversion) {
    const std::string before = formatLocalDateTime(std::time(nullptr));
    Collector collector;
    ASSERT_TRUE(importSessionsDocument(R"({"sessions":[{"windows":[]},{"windows":[]}]})", collector.sink));
    const std::string after = formatLocalDateTime(std::time(nullptr));

    ASSERT_EQ(collector.sessions().size(), 2u);
    const std::regex form(R"(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2})");
    for (const SessionRecord& record : collector.sessions()) {
        const std::string name = nameOf(record);
        EXPECT_TRUE(std::regex_match(name, form)) << name;
        // The fixed-width form orders like the moments it stands for.
        EXPECT_LE(before, name);
        EXPECT_LE(name, after);
    }
}

TEST(SessionsDocumentImporter, DeepNestingFailsCleanly) {
    const std::string deep = R"({"sessions":[{"windows":[{"tabs":[{"title":)" + std::string(100000, '[') + "]}]}]}";
    Collector collector;
    EXPECT_FALSE(importSessionsDocument(deep, collector.sink));
    EXPECT_TRUE(collector.sessions().empty());
}

}  // namespace
}  // namespace pellora::import
