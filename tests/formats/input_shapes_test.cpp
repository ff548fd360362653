// SPDX-License-Identifier: MIT
// The table of input shapes: every row found by its extensions and by its content, through
// the dispatcher's three steps and through a whole import; the property list's first bytes;
// and rows of the kinds the table is made to take (magic bytes whatever the name, an
// extension that decides for text, an extension shared with content telling, a shape
// forced by its key) in a table of their own. (Everyday inputs against the real table:
// tests/import/recognition_test.cpp.)
#include "formats/input_shapes.h"

#include <algorithm>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include <optional>

#include "import/import_dispatcher.h"
#include "import/import_test_support.h"
#include "json_printing.h"
#include "support/mozlz4_file.h"
#include "support/session_fixtures.h"

namespace pellora::import {
namespace {

namespace fs = std::filesystem;
using testing::Collector;
using testing::ScratchFolder;

// Every session holds a tab: a table of tabs holds no session without one.
constexpr const char* kUrlListSessions =
    R"([{"name":"Work","windows":{"w1":["https://a.org/","https://b.org/caf\u00e9"]}},)"
    R"({"name":"Other","windows":{"w1":["https://c.org/"],"w2":["https://d.org/"]}}])";

// The fixtures (support/session_fixtures.h) that stand for each shape. A new row fails
// the walk below until its samples are named here.
const std::map<std::string_view, std::vector<std::string>> kSamplesOfShape = {
    {"data-URL backup", {"DataUrlBackup"}},
    {"JSON array of session records", {"NativeRecords"}},
    {"Markdown outline", {"MarkdownOutline"}},
    {"sessions document", {"SessionsDocument"}},
    {"property list", {"XmlPropertyList", "BinaryPropertyList"}},
    {"CSV table", {"CsvTable"}},
    {"bookmark file", {"BookmarkFile"}},
    {"Tab Session Manager export", {"TsmExport"}},
    {"Chromium bookmarks file", {"ChromiumBookmarks"}},
};

// Firefox's session JSON of the first window of "Work" alone.
constexpr const char* kFirefoxJson = R"({"version":["sessionrestore",1],"windows":[{"tabs":[)"
                                     R"({"entries":[{"url":"https://a.org/"}]},{"entries":[{"url":"https://b.org/caf\u00e9"}]}]}]})";

// Shapes that hold one session, named after the input: the first window of "Work" alone.
const std::map<std::string_view, std::string> kOneSessionSamples = {
    {"link lines", "https://a.org/\nhttps://b.org/caf\xC3\xA9\n"},
    {"Firefox session store", pellora::testing::mozLz4File(kFirefoxJson)},
    {"Firefox session JSON", kFirefoxJson},
};

// Other tools' files, in their published structure (tests/data/*/SOURCES.md).
const std::map<std::string_view, std::string> kOtherToolSamples = {
    {"Session Buddy text", "Work\nhttps://a.org/\n\nCaf\xC3\xA9\nhttps://b.org/caf\xC3\xA9\n"},
};
const std::map<std::string_view, std::string> kOtherToolSamplesOfTwoSessions = {
    {"Session Buddy JSON",
     R"({"collections":[{"title":"Work","folders":[{"links":[{"url":"https://a.org/"},{"url":"https://b.org/caf\u00e9"}]}]},)"
     R"({"title":"Other","folders":[{"links":[{"url":"https://c.org/"}]},{"links":[{"url":"https://d.org/"}]}]}]})"},
    {"Toby export",
     R"({"version":4,"groups":[{"name":"Work","lists":[{"cards":[{"url":"https://a.org/"},{"url":"https://b.org/caf\u00e9"}]}]},)"
     R"({"name":"Other","lists":[{"cards":[{"url":"https://c.org/"}]},{"cards":[{"url":"https://d.org/"}]}]}]})"},
};

struct Sample {
    std::string bytes;
    std::size_t sessions;
};

std::vector<Sample> samplesOf(const InputShape& shape) {
    std::vector<Sample> samples;
    if (const auto one = kOneSessionSamples.find(shape.name); one != kOneSessionSamples.end())
        samples.push_back({one->second, 1});
    if (const auto one = kOtherToolSamples.find(shape.name); one != kOtherToolSamples.end()) samples.push_back({one->second, 1});
    if (const auto two = kOtherToolSamplesOfTwoSessions.find(shape.name); two != kOtherToolSamplesOfTwoSessions.end())
        samples.push_back({two->second, 2});
    const auto labels = kSamplesOfShape.find(shape.name);
    if (labels == kSamplesOfShape.end()) return samples;
    std::vector<pellora::testing::SessionFile> files = pellora::testing::sessionFilesOf(kUrlListSessions);
    for (pellora::testing::SessionFile& file : pellora::testing::outlineFilesOf(kUrlListSessions))
        files.push_back(std::move(file));
    for (const pellora::testing::SessionFile& file : files)
        if (std::find(labels->second.begin(), labels->second.end(), file.label) != labels->second.end())
            samples.push_back({file.bytes, 2});
    return samples;
}

// Each record's name and addresses: what a shape's importer read (built records get fresh
// window ids each time).
std::vector<std::pair<std::string, std::vector<std::vector<std::string>>>> readBack(const Collector& collector) {
    std::vector<std::pair<std::string, std::vector<std::vector<std::string>>>> out;
    for (const SessionRecord& record : collector.sessions())
        out.emplace_back(testing::nameOf(record), testing::addressesOf(record));
    return out;
}

bool readFromBytes(const InputShape& shape) { return std::holds_alternative<ReadFromBytes>(shape.reading); }

// The shape the dispatcher's steps find, as importFile takes them.
const InputShape* shapeOf(const fs::path& path, Naming naming, std::string_view bytes) {
    if (naming == Naming::Named)
        if (const InputShape* byName = shapeByName(path, kInputShapes)) return byName;
    if (const InputShape* byBytes = shapeByFirstBytes(bytes.substr(0, kFirstBytes), kInputShapes)) return byBytes;
    return shapeByText(bytes, kInputShapes);
}

TEST(InputShapes, EveryShapeIsFoundByItsExtensionsAndByItsContent) {
    ScratchFolder folder("shapes");
    for (const InputShape& shape : kInputShapes) {
        SCOPED_TRACE(shape.name);
        const std::vector<Sample> samples = samplesOf(shape);
        ASSERT_FALSE(samples.empty()) << "no sample file for this shape";
        for (const auto& [bytes, sessions] : samples) {
            Collector unnamed;
            const fs::path input = folder.write("input", bytes);
            EXPECT_EQ(shapeOf(input, Naming::Unnamed, bytes), &shape);
            const Status fromInput = importFile(input, unnamed.sink, {Naming::Unnamed}).status;
            ASSERT_TRUE(fromInput) << fromInput.reason();
            ASSERT_EQ(readBack(unnamed).size(), sessions);
            EXPECT_EQ(readBack(unnamed)[0].second.at(0).at(1), "https://b.org/caf\xC3\xA9");

            for (std::string_view extension : shape.extensions) {
                SCOPED_TRACE(extension);
                const fs::path file = folder.write("sessions." + std::string(extension), bytes);
                // A shared extension leaves the shape to the content.
                EXPECT_EQ(shapeByName(file, kInputShapes), shape.extensionRole == ExtensionRole::Decides ? &shape : nullptr);
                EXPECT_EQ(shapeOf(file, Naming::Named, bytes), &shape);
                Collector named;
                const Status fromFile = importFile(file, named.sink).status;
                ASSERT_TRUE(fromFile) << fromFile.reason();
                // Sessions named after their input take the file's name.
                std::vector expected = readBack(unnamed);
                if (sessions == 1) expected[0].first = "sessions";
                EXPECT_EQ(readBack(named), expected);
            }
            // Content tells a file of any other name as it tells standard input; the key
            // forces the shape whatever the name.
            EXPECT_EQ(shapeOf(folder.write("sessions.log", bytes), Naming::Named, bytes), &shape);
            Collector forced;
            const ImportRequest request{Naming::Named, nullptr, nullptr, shapeByKey(shape.key, kInputShapes)};
            ASSERT_TRUE(importFile(folder.write("sessions.csv", bytes), forced.sink, request));
            EXPECT_EQ(readBack(forced).size(), sessions);
        }
    }
}

TEST(InputShapes, TheTableNamesEachExtensionOnceWithItsMimeType) {
    std::set<std::string_view> names;
    for (const InputShape& shape : kInputShapes) {
        SCOPED_TRACE(shape.name);
        EXPECT_TRUE(names.insert(shape.name).second) << "two shapes of one name";
        EXPECT_EQ(shapeByKey(shape.key, kInputShapes), &shape) << "two shapes of one key";
        EXPECT_TRUE(!shape.key.empty() && std::all_of(shape.key.begin(), shape.key.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || c == '-';
        })) << shape.key << ": a key is a lower-case word";
        EXPECT_FALSE(shape.extensions.empty());
        EXPECT_FALSE(shape.recognisedBy.empty());
        for (std::string_view extension : shape.extensions) {
            EXPECT_FALSE(extension.empty());
            EXPECT_TRUE(std::none_of(extension.begin(), extension.end(),
                                     [](char c) { return c == '.' || (c >= 'A' && c <= 'Z'); }))
                << extension << ": lower case, without the dot";
        }
    }
    for (std::string_view pattern : claimedNamePatterns())
        EXPECT_TRUE(!pattern.empty() && pattern.find('/') == std::string_view::npos &&
                    std::none_of(pattern.begin(), pattern.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
            << pattern << ": a lower-case file name pattern, without a folder";
    const std::vector<std::string_view> claimed = claimedExtensions();
    std::vector<std::string_view> mapped;
    for (const ExtensionMimeType& type : kExtensionMimeTypes) mapped.push_back(type.extension);
    EXPECT_EQ(std::set<std::string_view>(mapped.begin(), mapped.end()),
              std::set<std::string_view>(claimed.begin(), claimed.end()))
        << "every claimed extension has one MIME type, and only those";
    EXPECT_EQ(mapped.size(), claimed.size());
}

// Some shape read as text takes any text: the last of them.
TEST(InputShapes, TheLastShapeReadAsTextTakesAnyText) {
    const InputShape* last = nullptr;
    for (const InputShape& shape : kInputShapes)
        if (!readFromBytes(shape)) last = &shape;
    ASSERT_NE(last, nullptr);
    for (const char* text : {"", " ", "not json", "{}", "\xC3\xA9", "<html>", "[1,", "data:"}) {
        EXPECT_TRUE(std::get<ReadAsText>(last->reading).recognises(text)) << text;
        EXPECT_NE(shapeByText(text, kInputShapes), nullptr) << text;
    }
}

// A property list by its magic or its XML prolog, whatever the input's name (a ".plist"
// file is one by its name, whatever it holds).
TEST(InputShapes, PropertyListsAreToldByMagicOrProlog) {
    struct Case {
        const char* bytes;
        bool propertyList;
    };
    const Case cases[] = {
        {"bplist00\x01", true},
        {"<?xml version=\"1.0\"?><plist version=\"1.0\"><dict/></plist>", true},
        {"\xEF\xBB\xBF \n<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//A//B\" \"x.dtd\">\n"
         "<!-- a > comment --><plist>", true},
        {"<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY a \"b\">]><plist>", true},
        {"<?xml version=\"1.0\"?><plists>", false},
        {"<?xml version=\"1.0\"?><html>", false},
        {"<plist>", false},
        {"<?xml version=\"1.0\"", false},
        {"bplist0", false},
        {"[{\"name\":\"bplist00\"}]", false},
        {"data:image/png;base64,AAAA", false},
        {"", false},
    };
    const InputShape* propertyList = shapeByName("Extension.plist", kInputShapes);
    ASSERT_NE(propertyList, nullptr);
    for (const Case& c : cases)
        EXPECT_EQ(shapeByFirstBytes(c.bytes, kInputShapes), c.propertyList ? propertyList : nullptr) << c.bytes;
}

// ---- rows of other kinds, in a table of their own ---------------------------------------

// Which importer ran, and on what.
std::string ranImporter;

Status importedAs(std::string_view importer, std::string_view content) {
    ranImporter = std::string(importer) + ":" + std::string(content);
    return {};
}

bool startsWithMagic(std::string_view bytes) { return bytes.starts_with("MZ4\x01"); }
bool startsWithHash(std::string_view text) { return text.starts_with("# "); }
bool holdsBar(std::string_view text) { return text.find(" | ") != std::string_view::npos; }

Status importMagic(const fs::path& path, ImportContext&) {
    return importedAs("magic", pellora::testing::readFileBytes(path));
}
Status importMarked(TextBuffer text, ImportContext&) { return importedAs("marked", text.text()); }
Status importLines(TextBuffer text, ImportContext& context) {
    return importedAs("lines", std::string(context.inputName) + ":" + std::string(text.text()));
}
Status importPlain(TextBuffer text, ImportContext&) { return importedAs("plain", text.text()); }

constexpr std::array<std::string_view, 1> kMagicExtensions{"mz4"};
constexpr std::array<std::string_view, 2> kMarkedExtensions{"md", "markdown"};
constexpr std::array<std::string_view, 1> kTextExtensions{"txt"};

constexpr auto kOtherShapes = std::to_array<InputShape>({
    {"magic", "magic", kMagicExtensions, ExtensionRole::Shared, ReadFromBytes{&startsWithMagic, &importMagic}, "its magic"},
    {"marked", "marked", kMarkedExtensions, ExtensionRole::Decides, ReadAsText{&startsWithHash, &importMarked}, "# first"},
    {"lines", "lines", kTextExtensions, ExtensionRole::Shared, ReadAsText{&holdsBar, &importLines}, "a | b"},
    {"plain", "plain", kTextExtensions, ExtensionRole::Shared, ReadAsText{&anyText, &importPlain}, "anything"},
});

TEST(InputShapes, RowsOfOtherKindsFitTheTable) {
    struct Case {
        const char* name;  // empty: input without a name
        std::string bytes;
        std::optional<ErrorKind> failure;  // none: imported
        const char* ran;
        const char* forced = "";  // the key of the shape forced on the input
    };
    const Case cases[] = {
        // Magic bytes tell a shape whatever the name, and before any text is read.
        {"a.txt", "MZ4\x01\xFF", std::nullopt, "magic:MZ4\x01\xFF"},
        {"", "MZ4\x01\xFF", std::nullopt, "magic:MZ4\x01\xFF"},
        {"a.mz4", "a | b", std::nullopt, "lines:a:a | b"},
        // An extension that decides takes the file read as text, whatever it holds ...
        {"a.md", "a | b", std::nullopt, "marked:a | b"},
        {"a.markdown", "", std::nullopt, "marked:"},
        {"a.md", "\xFF", ErrorKind::Unreadable, ""},
        // ... and exactly: letter case kept.
        {"a.MD", "a b", std::nullopt, "plain:a b"},
        // Where no extension decides, its content tells it, for a file as for standard input.
        {"", "# x", std::nullopt, "marked:# x"},
        {"a.txt", "# x", std::nullopt, "marked:# x"},
        {"a.MD", "# x", std::nullopt, "marked:# x"},
        // A forced shape takes the input whatever its name and content: the bytes of a
        // shape read from them, or the text of a shape read as text (failing as unreadable).
        {"a.md", "MZ4\x01 | b", std::nullopt, "lines:a:MZ4\x01 | b", "lines"},
        {"a.txt", "a b", std::nullopt, "magic:a b", "magic"},
        {"", "# x", std::nullopt, "plain:# x", "plain"},
        {"a.txt", "\xFF", ErrorKind::Unreadable, "", "plain"},
        // A shared extension: the content tells, the last row takes the rest.
        {"a.txt", "a | b", std::nullopt, "lines:a:a | b"},
        {"a", "a b", std::nullopt, "plain:a b"},
        // The importer is told the input's name, without its extension.
        {"notes.tar.txt", "a | b", std::nullopt, "lines:notes.tar:a | b"},
        {"", "a | b", std::nullopt, "lines:standard input:a | b"},
    };
    ScratchFolder folder("other-shapes");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " holding " + c.bytes);
        ranImporter.clear();
        Collector collector;
        const std::string name = *c.name ? c.name : "input";
        const ImportRequest request{*c.name ? Naming::Named : Naming::Unnamed, nullptr, nullptr,
                                    shapeByKey(c.forced, kOtherShapes)};
        const Status result = importInput(folder.write(name, c.bytes), collector.sink, kOtherShapes, request).status;
        EXPECT_EQ(result ? std::nullopt : std::optional(result.kind()), c.failure) << result.reason();
        EXPECT_EQ(ranImporter, c.ran);
    }
}

TEST(InputShapes, TextThatNoShapeTakesIsRefused) {
    ScratchFolder folder("no-shape");
    Collector collector;
    const std::span<const InputShape> withoutLastResort = std::span(kOtherShapes).first(3);
    const Status result = importInput(folder.write("a.txt", "a b"), collector.sink, withoutLastResort, {Naming::Named}).status;
    ASSERT_FALSE(result);
    EXPECT_EQ(result.kind(), ErrorKind::Refused);
    EXPECT_EQ(result.reason(), "the file is in no shape that can be imported");
}

}  // namespace
}  // namespace pellora::import
