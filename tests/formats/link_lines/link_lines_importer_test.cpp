// SPDX-License-Identifier: MIT
// Link lines: what is taken for them, how lines make tabs, groups and one session, and the
// links style read back to the same addresses, titles and groups.
#include "formats/link_lines/link_lines_importer.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "export/export_test_support.h"
#include "export/export_writer.h"
#include "formats/export_styles.h"
#include "formats/input_shapes.h"
#include "import/import_dispatcher.h"
#include "import/import_test_support.h"
#include "json_printing.h"
#include "select/session_filter.h"

namespace pellora::import {
namespace {

namespace fs = std::filesystem;
using json::Value;
using testing::Collector;
using testing::nameOf;
using testing::windowsOf;

// A tab as link lines carry it.
struct Link {
    std::string url;
    std::string title;
    bool operator==(const Link&) const = default;
};
using Windows = std::vector<std::vector<Link>>;

void PrintTo(const Link& link, std::ostream* out) { *out << '{' << ::testing::PrintToString(link.url) << ", " << ::testing::PrintToString(link.title) << '}'; }

// Each window's tabs of a record, checking on the way what link lines cannot carry: the
// flags are false and each window is titled by its count of tabs.
Windows linksOf(const SessionRecord& record) {
    Windows windows;
    for (const Value& window : windowsOf(record)) {
        std::vector<Link>& tabs = windows.emplace_back();
        for (const Value& tab : *window.find("tabs")->asArray()) {
            tabs.push_back({*tab.find("url")->asString(), *tab.find("title")->asString()});
            for (const char* flag : {"isPrivate", "isPinned", "isActive"}) EXPECT_EQ(*tab.find(flag), Value(false)) << flag;
        }
        EXPECT_EQ(*window.find("title"), Value(tabs.size() == 1 ? "1 tab" : std::to_string(tabs.size()) + " tabs"));
    }
    return windows;
}

Status importText(std::string_view text, Collector& into, std::string_view name = "links") {
    return importNamed(importLinkLines, TextBuffer(text), name, into.sink).status;
}

TEST(LinkLines, AreToldByAnAddressATabCanOpenStartingTheFirstLine) {
    const struct {
        const char* text;
        bool linkLines;
    } cases[] = {
        {"https://a.org/", true},
        {"https://a.org/ | A\nnot a link", true},
        {"\n \t\r\n\n  https://a.org/", true},  // blank lines and indentation before it
        {"\xEF\xBB\xBFhttps://a.org/ | A", true},   // a byte order mark before it
        {"file:///home/me/notes.html", true},
        {"moz-extension://0b2e/page.html", true},
        {"a+b-c.9://x", true},
        {"about:blank", true},
        {"ABOUT:config", true},
        {"mailto:a@b.org", true},
        {"view-source:https://a.org/", true},
        {"data:text/plain,hello", true},
        {"Title: foo\nhttps://a.org/", false},  // white space after the colon
        {"https: //a.org/", false},
        {"https://", false},
        {"https:// a.org", false},
        // A note: a drive, a word with a colon.
        {"C:\\Users\\me\\notes.txt\nhttps://a.org/", false},
        {"C://Users", false},
        {"Re:meeting\nhttps://a.org/", false},
        {"Note:buy milk", false},
        {"x:y", false},
        {"a+b-c.9:x", false},
        {"javascript:alert(1)", false},
        {"place:sort=8", false},
        {"about:", false},
        {"x:\ny", false},
        {"9p://a", false},
        {"+a://b", false},
        {"ht tp://a.org/", false},
        {"caf\xC3\xA9://x", false},
        {"https//a.org/", false},
        {"Pellora sessions", false},
        {"[\"https://a.org/\"]", false},
        {"{\"sessions\":[]}", false},
        {"  {\"a\":\"b:c\"}", false},
        // What starts like a data-URL backup, whatever its media type or letter case.
        {"data:image/png;base64,eyJhIjoxfQ==", false},
        {"\n data:image/png;base64,eyJhIjoxfQ==", false},
        {"DATA:Image/PNG;Base64,W10=", false},
        {"data:image/jpeg;base64,eyJhIjoxfQ==", false},
        {"data:image/png;base64", false},
        {"xdata:image/png;base64,eyJhIjoxfQ==", false},
        {"", false},
        {" \n\t\r\n", false},
    };
    for (const auto& c : cases) EXPECT_EQ(startsLikeLinkLines(c.text), c.linkLines) << ::testing::PrintToString(c.text);
}

TEST(LinkLines, LinesMakeTabsAndGroupsMakeWindowsOfOneSession) {
    const struct {
        const char* label;
        std::string text;
        Windows windows;
        std::size_t leftOut = 0;
    } cases[] = {
        {"AddressAlone", "https://a.org/", {{{"https://a.org/", ""}}}},
        {"GroupsApartByBlankLines", "ab:a | A\nab:b | B\n\nab:c\n", {{{"ab:a", "A"}, {"ab:b", "B"}}, {{"ab:c", ""}}}},
        {"CrLf", "ab:a | A\r\nab:b\r\n\r\nab:c | C\r\n", {{{"ab:a", "A"}, {"ab:b", ""}}, {{"ab:c", "C"}}}},
        {"LoneCarriageReturnsEndLines", "ab:a | A\rab:b\r\rab:c", {{{"ab:a", "A"}, {"ab:b", ""}}, {{"ab:c", ""}}}},
        {"BlankLinesAtStartAndEndAndMany", "\n\n \nab:a\n\n\n\nab:b\n\n \t\n", {{{"ab:a", ""}}, {{"ab:b", ""}}}},
        {"SpacesAndTabsMakeABlankLine", "ab:a\n \t \nab:b", {{{"ab:a", ""}}, {{"ab:b", ""}}}},
        {"ABareSeparatorMakesABlankLine", "ab:a\n | \n \t | \nab:b", {{{"ab:a", ""}}, {{"ab:b", ""}}}},
        {"SplitAtTheFirstSeparator", "ab:a | b | c", {{{"ab:a", "b | c"}}}},
        {"PipesWithoutBothSpacesStay", "ab:a || b\nab:a |\nab:|a| b", {{{"ab:a || b", ""}, {"ab:a |", ""}, {"ab:|a| b", ""}}}},
        {"SeparatorWithoutTitle", "ab:a | \nab:a |\t", {{{"ab:a", ""}, {"ab:a |\t", ""}}}},
        {"WhiteSpaceKeptAsItIs", "  ab:a  |   t  \n\tab:a\t | \tt", {{{"  ab:a ", "  t  "}, {"\tab:a\t", "\tt"}}}},
        {"PercentEncodingKept", "ab:a%7Cb %0A | t", {{{"ab:a%7Cb %0A", "t"}}}},
        {"UnicodeAndJsonSpecials", "https://a.org/\xC3\xA9?q=\"x\"\\ | \xF0\x9F\x98\x80 \"t\"",
         {{{"https://a.org/\xC3\xA9?q=\"x\"\\", "\xF0\x9F\x98\x80 \"t\""}}}},
        {"AByteOrderMarkIsNoPartOfTheFirstAddress", "\xEF\xBB\xBFhttps://a.org/ | A", {{{"https://a.org/", "A"}}}},
        // Lines whose address no tab can open are left out and counted; a later line of
        // the same group opens its window.
        {"LinksNoTabCanOpen", "https://a.org/\nnot a link\n | title alone\n#top\nC:\\notes.txt\njavascript:x\n\n"
                              "INSTALL.md\nplace:sort=8\nRe:meeting\n\n/about\n",
         {{{"https://a.org/", ""}}, {{"Re:meeting", ""}}}, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Collector collector;
        const ImportResult result = importNamed(importLinkLines, TextBuffer(c.text), "my links", collector.sink);
        ASSERT_TRUE(result) << result.status.reason();
        ASSERT_EQ(collector.sessions().size(), 1u);
        EXPECT_EQ(nameOf(collector.sessions()[0]), "my links");
        EXPECT_EQ(linksOf(collector.sessions()[0]), c.windows);
        EXPECT_EQ(result.counts.linksLeftOut, c.leftOut);
    }
}

TEST(LinkLines, WithoutALinkNothingIsDelivered) {
    for (const char* text : {"", "\n", " \t\r\n\r\n", " | \n\t | \n", "\r", "INSTALL.md\n#top | Top\n"}) {
        Collector collector;
        const Status result = importText(text, collector);
        ASSERT_FALSE(result) << ::testing::PrintToString(text);
        EXPECT_EQ(result.reason(), "no links found");
        EXPECT_TRUE(collector.sessions().empty());
    }
}

// Through the dispatcher: a .txt (or input without a name) of link lines is one session
// named after it; any other .txt keeps the reason it is refused for.
TEST(LinkLines, AreOneShapeOfTextFiles) {
    testing::ScratchFolder folder("link-lines");
    const char* links = "https://a.org/ | A\n\nhttps://b.org/\n";
    const struct {
        const char* file;
        Naming naming;
        std::string name;
    } named[] = {{"my links.txt", Naming::Named, "my links"}, {"x", Naming::Unnamed, "standard input"}};
    for (const auto& c : named) {
        Collector collector;
        const Status result = importFile(folder.write(c.file, links), collector.sink, {c.naming}).status;
        ASSERT_TRUE(result) << result.reason();
        ASSERT_EQ(collector.sessions().size(), 1u);
        EXPECT_EQ(nameOf(collector.sessions()[0]), c.name);
        EXPECT_EQ(linksOf(collector.sessions()[0]), (Windows{{{"https://a.org/", "A"}}, {{"https://b.org/", ""}}}));
    }
    const struct {
        const char* text;
        const char* reason;
    } refused[] = {
        {R"({"sessions": [{"name": "a",}]})", "the file is not JSON: a comma, colon, bracket or brace is missing or out of place"},
        // (A title over its address is Session Buddy's text: session_buddy_text_importer.h.)
        {"Title: foo\nnot a link", "the file is not JSON: a comma, colon, bracket or brace is missing or out of place"},
        {"C:\\Users\\me\n\nnot a link", "the file is not JSON: a comma, colon, bracket or brace is missing or out of place"},
        {"", "the file is not JSON: the text is empty"},
    };
    for (const auto& c : refused) {
        Collector collector;
        const Status result = importFile(folder.write("broken.txt", c.text), collector.sink).status;
        ASSERT_FALSE(result) << c.text;
        EXPECT_EQ(result.kind(), ErrorKind::Refused);
        EXPECT_EQ(result.reason(), c.reason) << c.text;
    }
}

// The session filter applies as to any built record: duplicate tabs are left out, and a
// window left without tabs goes.
TEST(LinkLines, DuplicateTabsAreLeftOutAsTheyAreRead) {
    select::SessionFilter filter(select::SessionChoice(), true);
    Collector collector;
    collector.sink.setFilter(filter);
    ASSERT_TRUE(importText("ab:a | A\nab:b\nab:a | A2\n\nab:a\n\nab:c", collector));
    ASSERT_EQ(collector.sessions().size(), 1u);
    EXPECT_EQ(linksOf(collector.sessions()[0]), (Windows{{{"ab:a", "A"}, {"ab:b", ""}}, {{"ab:c", ""}}}));
    EXPECT_EQ(filter.duplicatesLeftOut(), 2u);
}

// A text of many MiB, whose pages go back to the system as they are read: every line is
// read whole all the same, whatever ends its lines (lone CRs too, whose text has no LF to
// look for).
TEST(LinkLines, ALargeTextIsReadWhole) {
    for (const std::string lineEnd : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(::testing::PrintToString(lineEnd));
        std::string text;
        Windows expected(1);
        for (int i = 0; text.size() < (std::size_t{13} << 20); ++i) {
            if (i % 1000 == 999) {
                text += lineEnd;
                expected.emplace_back();
            }
            std::string url = "https://example.org/" + std::to_string(i) + "/" + std::string(i % 300, 'p');
            text += url + " | T" + std::to_string(i) + lineEnd;
            expected.back().push_back({std::move(url), "T" + std::to_string(i)});
        }
        Collector collector;
        ASSERT_TRUE(importText(text, collector));
        ASSERT_EQ(collector.sessions().size(), 1u);
        EXPECT_TRUE(linksOf(collector.sessions()[0]) == expected);
    }
}

// ---- the links style read back ------------------------------------------------------

using exporting::testing::record;
using exporting::testing::tab;
using exporting::testing::window;

std::string linksStyle(const std::vector<Value>& records) {
    return exporting::renderExportText(exporting::ExportStyle::Links, records);
}

TEST(LinkLines, TheLinksStyleReadsBackToTheSameLinks) {
    const struct {
        const char* url;
        const char* title;
        Link readBack;  // what the style carries
    } tabs[] = {
        {"https://a.org/", "Plain", {"https://a.org/", "Plain"}},
        {"https://a.org/?q=a | b", "a | b | c", {"https://a.org/?q=a %7C b", "a | b | c"}},
        {"https://a.org/ |", "ends in a pipe", {"https://a.org/ %7C", "ends in a pipe"}},
        {"https://a.org/ |", "", {"https://a.org/ |", ""}},
        {"ab:|", "|", {"ab:|", "|"}},
        {"ab: | ", "", {"ab: %7C ", ""}},
        {"ab:a|b", "| t |", {"ab:a|b", "| t |"}},
        {"https://a.org/caf\xC3\xA9", "\xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x98\x80", {"https://a.org/caf\xC3\xA9", "\xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x98\x80"}},
        {"https://a.org/", "  spaces around  ", {"https://a.org/", "  spaces around  "}},
        {"  https://a.org/ ", "\t", {"  https://a.org/ ", "\t"}},
        {"https://a.org/empty", "", {"https://a.org/empty", ""}},
        {"https://a.org/", "line\r\nbreaks\nand\rreturns", {"https://a.org/", "line breaks and returns"}},
        {"https://a.org/a\r\nb", "t", {"https://a.org/a%0D%0Ab", "t"}},
        {"https://a.org/\"q\"\\/", "\"quoted\" \\", {"https://a.org/\"q\"\\/", "\"quoted\" \\"}},
    };
    json::Array first, second;
    Windows expected(2);
    for (std::size_t i = 0; i < std::size(tabs); ++i) {
        (i % 2 == 0 ? first : second).push_back(tab(tabs[i].title, tabs[i].url));
        expected[i % 2].push_back(tabs[i].readBack);
    }
    // Sessions and windows without links give no group; names and titles are not carried.
    const std::vector<Value> records = {
        record("One", {window("first", first), window("empty", {}), window("only blank", {tab("", " \t")})}),
        record("no windows", {}), record("Two", {window("second", second)})};
    const std::string lines = linksStyle(records);
    Collector collector;
    ASSERT_TRUE(importText(lines, collector, "read back"));
    ASSERT_EQ(collector.sessions().size(), 1u);
    EXPECT_EQ(linksOf(collector.sessions()[0]), expected);
    EXPECT_EQ(linksStyle(collector.sessions()), lines);
}

// A tab whose address no tab can open is written, and left out and counted when read back.
TEST(LinkLines, TheLinksStyleCarriesNoLinkThatNoTabCanOpen) {
    const std::string lines =
        linksStyle({record("S", {window("w", {tab("no address", ""), tab("A", "https://a.org/"), tab("rel", "a/b")})})});
    EXPECT_EQ(lines, " | no address\nhttps://a.org/ | A\na/b | rel\n");
    Collector collector;
    const ImportResult read = importNamed(importLinkLines, TextBuffer(lines), "read back", collector.sink);
    ASSERT_TRUE(read);
    EXPECT_EQ(linksOf(collector.sessions().at(0)), (Windows{{{"https://a.org/", "A"}}}));
    EXPECT_EQ(read.counts.linksLeftOut, 2u);
}

}  // namespace
}  // namespace pellora::import
