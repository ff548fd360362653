// SPDX-License-Identifier: MIT
// Toby's export: which files are taken for it, what its versions 3 and 4 become, and the
// refusals of another version and of faults by member and place.
#include "formats/toby/toby_importer.h"

#include <gtest/gtest.h>

#include "formats/input_shapes.h"
#include "import/import_dispatcher.h"
#include "import/import_test_support.h"
#include "import/outline_summary.h"

namespace pellora::import {
namespace {

using testing::Collector;
using testing::outlineOf;

struct Read {
    Status status;
    std::vector<SessionRecord> records;
    ImportCounts counts;
};

Read read(std::string_view json) {
    Collector collector;
    ImportResult result = importNamed(importTobyExport, TextBuffer(json), "toby", collector.sink);
    return {std::move(result.status), collector.records, result.counts};
}

// The fixtures follow what importers of Toby's export read (tests/data/toby/SOURCES.md).
std::string fixture(const char* name) {
    return testing::readFileBytes(std::string(PELLORA_TEST_DATA_DIR) + "/toby/" + name);
}

TEST(TobyExport, IsToldByItsVersionAndListsButNeverTakesASessionsDocument) {
    const struct {
        std::string text;
        const char* shape;
    } cases[] = {
        {fixture("version-3.json"), "Toby export"},
        {fixture("version-4.json"), "Toby export"},
        {R"({"lists":[],"version":9})", "Toby export"},
        {R"({"version":"x","groups":[]})", "Toby export"},
        {R"({"lists":[{"cards":[]}]})", "sessions document"},
        {R"({"version":3,"lists":{}})", "sessions document"},
        {R"({"version":2,"lists":[],"sessions":[]})", "sessions document"},
        {R"({"version":2,"exported":"2024-05-14T09:30:00Z","sessions":[{"name":"a","windows":[]}]})",
         "sessions document"},
    };
    for (const auto& c : cases) {
        const InputShape* shape = shapeByText(c.text, kInputShapes);
        EXPECT_EQ(shape ? shape->name : "none", c.shape) << c.text;
    }
}

TEST(TobyExport, VersionThreeIsOneSessionOfAWindowPerList) {
    const Read r = read(fixture("version-3.json"));
    ASSERT_TRUE(r.status) << r.status.reason();
    EXPECT_EQ(outlineOf(r.records),
              "# toby\n"
              "## Trip planning\n"
              "https://www.example.org/timetables?from=Paris&to=Lyon | Timetables \xE2\x80\x93 Rail Europe\n"
              "https://www.example.org/seats/tgv | Seat map\n"
              "## Reading\n"
              "https://www.rfc-editor.org/rfc/rfc4180 | RFC 4180: Common Format and MIME Type for CSV Files\n");
}

TEST(TobyExport, VersionFourIsASessionPerGroup) {
    const Read r = read(fixture("version-4.json"));
    ASSERT_TRUE(r.status) << r.status.reason();
    EXPECT_EQ(outlineOf(r.records),
              "# Personal\n"
              "## Trip planning\n"
              "https://www.example.org/timetables?from=Paris&to=Lyon | Timetables \xE2\x80\x93 Rail Europe\n"
              "https://www.example.org/seats/tgv | Seat map\n"
              "# Work\n"
              "## Reading\n"
              "https://www.rfc-editor.org/rfc/rfc4180 | RFC 4180: Common Format and MIME Type for CSV Files\n");
}

TEST(TobyExport, ReadsMembersInAnyOrderNullAsAbsentAndIgnoresTheRest) {
    const Read r = read(
        R"({"labels":[{"x":[[[]]]}],"groups":[{"lists":[{"cards":[{"url":"about:a","customTitle":null,"title":"A"}],"title":"L"}],)"
        R"("name":""},{"name":"G","lists":[{"title":null,"cards":[{"customTitle":"","url":"about:b","customDescription":"d"},)"
        R"({"title":"\u00e9","customTitle":"C","url":"https:\/\/c.org\/","favIconUrl":"f"}]}]}],"lists":5,"version":4})");
    ASSERT_TRUE(r.status) << r.status.reason();
    EXPECT_EQ(outlineOf(r.records),
              "# Group 1\n"
              "## L\n"
              "about:a | A\n"
              "# G\n"
              "## 2 tabs\n"
              "about:b | \n"
              "https://c.org/ | C\n");
}

TEST(TobyExport, AnotherVersionOrAFaultIsRefusedBeforeAnythingIsDelivered) {
    const struct {
        std::string json;
        const char* reason;
    } cases[] = {
        {R"({"lists":[{"cards":[{"url":1}]}],"version":5})", "Toby's export of version 5 is not read (versions 3 and 4 are)"},
        {R"({"version":"4","groups":[]})", "Toby's export of version \"4\" is not read (versions 3 and 4 are)"},
        {R"({"version":3.5,"lists":[]})", "Toby's export of version 3.5 is not read (versions 3 and 4 are)"},
        {R"({"lists":[]})", "not a Toby export: it has no \"version\""},
        {R"({"lists":[],"version":[3]})", "Toby's export: \"version\" is not a number"},
        {R"({"version":3,"groups":[]})", "Toby's export of version 3 has no \"lists\""},
        {R"({"version":4,"lists":[]})", "Toby's export of version 4 has no \"groups\""},
        {R"({"version":3,"lists":"x"})", "\"lists\" is not a list"},
        {R"({"version":3,"lists":[{"cards":[{"url":"about:a"}]},{"cards":[{"url":"about:b"},{"url":"about:c","title":7}]}]})",
         "list 2, card 2: \"title\" is not text"},
        {R"({"version":3,"lists":[{"title":["t"],"cards":[]}]})", "list 1: \"title\" is not text"},
        {R"({"version":3,"lists":[{"cards":[{"title":"t"}]}]})", "list 1, card 1 has no \"url\""},
        {R"({"version":4,"groups":[{"lists":[]},{"lists":[{"cards":[{"url":"about:u","customTitle":false}]}]}]})",
         "group 2, list 1, card 1: \"customTitle\" is not text"},
        {R"({"version":4,"groups":[{"name":1}]})", "group 1: \"name\" is not text"},
        {R"({"version":4,"groups":[{"lists":{}}]})", "group 1: \"lists\" is not a list"},
        {R"({"version":4,"groups":[[]]})", "group 1 is not an object"},
        {R"({"version":3,"lists":[{"cards":[{"url":"about:u"}]}]}})", "not valid JSON: there is text after the end of the document"},
        {R"({"version":3,"lists":[{"title":"empty","cards":[]}]})", "no links found"},
    };
    for (const auto& c : cases) {
        const Read r = read(c.json);
        EXPECT_TRUE(r.records.empty()) << c.json;
        ASSERT_FALSE(r.status) << c.json;
        EXPECT_EQ(r.status.reason(), c.reason) << c.json;
    }
}

TEST(TobyExport, LeavesOutLinksNoTabCanOpenAndCountsThem) {
    const Read r = read(R"j({"version":3,"lists":[{"cards":[{"url":"javascript:void(0)"},{"url":"about:u"}]}]})j");
    ASSERT_TRUE(r.status) << r.status.reason();
    EXPECT_EQ(r.counts.linksLeftOut, 1u);
    EXPECT_EQ(outlineOf(r.records), "# toby\n## 1 tab\nabout:u | \n");
}

}  // namespace
}  // namespace pellora::import
