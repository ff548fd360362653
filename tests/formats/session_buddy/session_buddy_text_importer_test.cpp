// SPDX-License-Identifier: MIT
// Session Buddy's text exports: which texts are taken for them (link lines keep theirs),
// what pairs, named and indented groups become, and the refusals by line.
#include "formats/session_buddy/session_buddy_text_importer.h"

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

Read read(std::string_view text) {
    Collector collector;
    ImportResult result = importNamed(importSessionBuddyText, TextBuffer(text), "buddy", collector.sink);
    return {std::move(result.status), collector.records, result.counts};
}

// Session Buddy's documented exports and examples (tests/data/session_buddy/SOURCES.md).
std::string fixture(const char* name) {
    return testing::readFileBytes(std::string(PELLORA_TEST_DATA_DIR) + "/session_buddy/" + name);
}

TEST(SessionBuddyText, IsToldByItsFirstLinesAfterLinkLinesHadTheirs) {
    const struct {
        std::string text;
        const char* shape;
    } cases[] = {
        {fixture("title-url-pairs.txt"), "Session Buddy text"},
        {fixture("indented-title-url.txt"), "Session Buddy text"},
        {fixture("indented-urls.txt"), "Session Buddy text"},
        {fixture("named-groups.txt"), "Session Buddy text"},
        {"\xEF\xBB\xBF\r\nTitle: the first\r\nhttps://a.org/\r\n", "Session Buddy text"},
        {"Folder\n\thttps://a.org/\n", "Session Buddy text"},
        {"Folder\n  Title\n  https://a.org/\n", "Session Buddy text"},
        // Link lines, and Session Buddy's plain list of addresses, stay link lines.
        {testing::readFileBytes(std::string(PELLORA_TEST_DATA_DIR) + "/onetab/export.txt"), "link lines"},
        {"https://a.org/\nhttps://b.org/\n", "link lines"},
        // A title that starts like an address is none, as no tab opens it.
        {"Re:Zero\nhttps://a.org/\n", "Session Buddy text"},
        // Anything else keeps its refusal as no JSON.
        {"Hello\nworld\n", "sessions document"},
        {"Name\n\nnot a link\n", "sessions document"},
        {"Name\nnot a link\nhttps://a.org/\n", "sessions document"},
        {"{\nhttps://a.org/\n", "sessions document"},
        {"  Indented first\nhttps://a.org/\n", "sessions document"},
        {"C\n  F\n  G\n    https://a.org/\n", "sessions document"},
        {"", "sessions document"},
    };
    for (const auto& c : cases) {
        const InputShape* shape = shapeByText(c.text, kInputShapes);
        EXPECT_EQ(shape ? shape->name : "none", c.shape) << c.text;
    }
}

TEST(SessionBuddyText, ReadsEachExportAndExample) {
    const struct {
        const char* file;
        std::string outline;
    } cases[] = {
        {"title-url-pairs.txt",
         "# buddy\n## 5 tabs\n"
         "https://www.example.org/timetables?from=Paris&to=Lyon | Timetables \xE2\x80\x93 Rail Europe\n"
         "https://www.example.org/seats/tgv | Seat map\n"
         "https://www.example.org/luggage | Luggage rules\n"
         "https://hotel.example.net/lyon/parc | H\xC3\xB4tel du Parc \xE2\x80\x94 Lyon\n"
         "https://www.rfc-editor.org/rfc/rfc4180 | RFC 4180\n"},
        {"indented-title-url.txt",
         "# Trip planning\n## Trains\n"
         "https://www.example.org/timetables?from=Paris&to=Lyon | Timetables \xE2\x80\x93 Rail Europe\n"
         "https://www.example.org/seats/tgv | Seat map\n"
         "https://www.example.org/luggage | Luggage rules\n"
         "## Hotels\n"
         "https://hotel.example.net/lyon/parc | H\xC3\xB4tel du Parc \xE2\x80\x94 Lyon\n"
         "# Reading\n## Folder 1\n"
         "https://www.rfc-editor.org/rfc/rfc4180 | RFC 4180\n"},
        {"indented-urls.txt",
         "# Furry pets\n## Dogs\n"
         "https://en.wikipedia.org/wiki/German_Shepherd | \n"
         "https://www.youtube.com/results?search_query=Golden+Retriever | \n"
         "## Cats\n"
         "https://en.wikipedia.org/wiki/Siamese_cat | \n"
         "https://www.google.com/search?q=British+Shorthair | \n"
         "https://www.youtube.com/results?search_query=Ragdoll+kitten | \n"
         "# Reptiles\n## Lizards\n"
         "https://www.youtube.com/results?search_query=Bearded+Dragon | \n"
         "https://en.wikipedia.org/wiki/Gecko | \n"},
        {"named-groups.txt",
         "# buddy\n## Dogs\n"
         "https://en.wikipedia.org/wiki/German_Shepherd | German Shepherd - Wikipedia\n"
         "https://www.youtube.com/results?search_query=Golden+Retriever | Golden Retriever - YouTube\n"
         "## Cats\n"
         "https://en.wikipedia.org/wiki/Siamese_cat | Siamese cat - Wikipedia\n"
         "https://www.google.com/search?q=British+Shorthair | British Shorthair - Google Search\n"
         "https://www.youtube.com/results?search_query=Ragdoll+kitten | Ragdoll kitten - YouTube\n"},
    };
    for (const auto& c : cases) {
        const Read r = read(fixture(c.file));
        ASSERT_TRUE(r.status) << c.file << ": " << r.status.reason();
        EXPECT_EQ(outlineOf(r.records), c.outline) << c.file;
    }
}

TEST(SessionBuddyText, FormsWithoutCollectionsAndTheLinesAsTheyEnd) {
    const struct {
        const char* label;
        std::string text;
        std::string outline;
    } cases[] = {
        {"FoldersAtTheMargin", "Dogs\n\n\tA dog\n\thttps://a.org/\n\n\thttps://b.org/\nCats\n\thttps://c.org/\n",
         "# buddy\n## Dogs\nhttps://a.org/ | A dog\nhttps://b.org/ | \n## Cats\nhttps://c.org/ | \n"},
        {"PairsThenANamedGroup", "A\nhttps://a.org/\n\nGroup\n\nhttps://b.org/\n",
         "# buddy\n## 1 tab\nhttps://a.org/ | A\n## Group\nhttps://b.org/ | \n"},
        {"CrLfBomAndTrailingSpace", "\xEF\xBB\xBF" "A title \t\r\nhttps://a.org/  \r\n\r\n",
         "# buddy\n## 1 tab\nhttps://a.org/ | A title\n"},
        {"LoneCarriageReturns", "T\rhttps://a.org/\r\rU\rhttps://b.org/", "# buddy\n## 2 tabs\nhttps://a.org/ | T\nhttps://b.org/ | U\n"},
    };
    for (const auto& c : cases) {
        const Read r = read(c.text);
        ASSERT_TRUE(r.status) << c.label << ": " << r.status.reason();
        EXPECT_EQ(outlineOf(r.records), c.outline) << c.label;
    }
}

TEST(SessionBuddyText, AFaultIsRefusedByItsLineBeforeAnythingIsDelivered) {
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"T\nhttps://a/\n\nT2\nnot a link\n", "line 4: \"T2\" is followed neither by its address nor by a blank line"},
        {"T\nhttps://a/\n\nLast\n", "line 4: the name \"Last\" has no links under it"},
        {"G\n\nhttps://a/\n\nH\n\nI\n\nhttps://b/\n", "line 5: the name \"H\" has no links under it"},
        {"T\nhttps://a/\n  x\n", "line 3: its indent matches no level of the outline"},
        {"C\n  F\n    https://a/\n  G\n", "line 4: the name \"G\" has no links under it"},
        {"C\n  F\n    https://a/\nD\n", "line 4: the name \"D\" has no links under it"},
        {"C\n  F\n    https://a/\n   odd\n", "line 4: its indent matches no level of the outline"},
        {"C\n  F\n    T\n    https://a/\n    T2\n\n    https://b/\n",
         "line 5: the title \"T2\" is not followed by its address"},
        {"C\n  F\n    https://a/\nD\n    https://b/\n", "line 5: a link outside any folder"},
        {"C\n  F\n    https://a/\n  https://b/\n", "line 4: an address where a name belongs"},
        {"F\n  https://a/\nhttps://b/\n", "line 3: an address where a name belongs"},
        {"hello\nworld\n", "not a Session Buddy text: its first lines are no title and address, or name and links"},
    };
    for (const auto& c : cases) {
        const Read r = read(c.text);
        EXPECT_TRUE(r.records.empty()) << c.text;
        ASSERT_FALSE(r.status) << c.text;
        EXPECT_EQ(r.status.reason(), c.reason) << c.text;
    }
}

TEST(SessionBuddyText, LeavesOutLinksNoTabCanOpenAndCountsThem) {
    const Read r = read("Bookmarklet\njavascript:alert(1)\n\nPage\nhttps://a.org/\n");
    ASSERT_TRUE(r.status) << r.status.reason();
    EXPECT_EQ(r.counts.linksLeftOut, 1u);
    EXPECT_EQ(outlineOf(r.records), "# buddy\n## 1 tab\nhttps://a.org/ | Page\n");
    EXPECT_EQ(read("Bookmarklet\njavascript:alert(1)\n").status.reason(), "no links found");
}

}  // namespace
}  // namespace pellora::import
