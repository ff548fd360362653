// SPDX-License-Identifier: MIT
// The chromium style: the checksum against files Chromium wrote, what Chromium requires of
// the file (version, the three roots with their ids and GUIDs, unique ids and GUIDs), and a
// round trip through the reader.
#include "formats/chromium_bookmarks/chromium_bookmarks_style.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formats/chromium_bookmarks/bookmarks_checksum.h"
#include "formats/chromium_bookmarks/chromium_bookmarks_importer.h"
#include "formats/export_styles.h"
#include "support/record_description.h"
#include "import/outline_builder.h"

namespace pellora::exporting {
namespace {

using import::OutlineBuilder;
using import::testing::Collector;
using import::testing::textOf;

// The checksum of a parsed file, fed as Chromium walks it.
void feed(BookmarksChecksum& checksum, const json::Value& node) {
    if (textOf(node, "type") == "url") return checksum.addLink(textOf(node, "id"), textOf(node, "name"), textOf(node, "url"));
    checksum.addFolder(textOf(node, "id"), textOf(node, "name"));
    for (const json::Value& child : *node.find("children")->asArray()) feed(checksum, child);
}
std::string checksumOf(const json::Value& file) {
    BookmarksChecksum checksum;
    for (const char* root : {"bookmark_bar", "other", "synced"}) feed(checksum, *file.find("roots")->find(root));
    return checksum.hex();
}

json::Value parsedFile(const char* name) {
    const std::filesystem::path path = std::filesystem::path(PELLORA_TEST_DATA_DIR) / "chromium_bookmarks" / name;
    return json::parse(pellora::testing::readFileBytes(path)).value();
}

// The first file was written by Chromium 156 (non-ASCII names, two bookmarks with an
// empty title); the second follows its layout with names beyond the BMP (a surrogate pair).
TEST(BookmarksChecksum, IsTheOneChromiumWrites) {
    for (const char* name : {"Bookmarks-chromium-156-import", "Bookmarks"}) {
        SCOPED_TRACE(name);
        const json::Value file = parsedFile(name);
        EXPECT_EQ(checksumOf(file), textOf(file, "checksum"));
    }
    EXPECT_EQ(BookmarksChecksum().hex(), "d41d8cd98f00b204e9800998ecf8427e");  // MD5 of nothing
}

std::vector<json::Value> builtSessions() {
    Collector collector;
    OutlineBuilder builder(collector.sink, "s");
    builder.startSession("Work \"A\" \\ caf\xC3\xA9 \xF0\x9F\x9A\x86");
    builder.startWindow("W <1>");
    builder.addTab({.url = "https://a/x?q=\"1\"&b", .title = "A\ttab", .pinned = true});
    builder.addTab({.url = "https://b/", .title = ""});
    builder.startWindow("");
    builder.startUntitledWindow();
    builder.addTab({.url = "https://c/", .title = "C"});
    builder.startSession(" ");
    builder.startWindow("x");
    builder.addTab({.url = "https://d/", .title = "D"});
    EXPECT_TRUE(builder.finish());
    return std::move(collector.records);
}

TEST(ChromiumBookmarksStyle, WritesAFileChromiumLoadsWithItsChecksum) {
    const std::string text = renderExportText(ExportStyle::ChromiumBookmarks, builtSessions());
    Result<json::Value> parsed = json::parse(text);
    ASSERT_TRUE(parsed) << parsed.reason();
    const json::Value& file = parsed.value();
    EXPECT_EQ(json::writeCompact(*file.find("version")), "1");
    EXPECT_EQ(textOf(file, "checksum"), checksumOf(file));
    const json::Value& roots = *file.find("roots");
    const std::vector<std::pair<const char*, const char*>> permanent = {
        {"bookmark_bar", "0bc5d13f-2cba-5d74-951f-3f233fe6c908"},
        {"other", "82b081ec-3dd3-529c-8475-ab6c344590dd"},
        {"synced", "4cf2e351-0e85-532b-bb37-df045d8f8d0f"}};
    std::set<std::string> ids, guids;
    std::size_t nodes = 0;
    const std::function<void(const json::Value&)> collect = [&](const json::Value& node) {
        ++nodes;
        ids.insert(textOf(node, "id"));
        guids.insert(textOf(node, "guid"));
        EXPECT_EQ(textOf(node, "guid").size(), 36u);
        EXPECT_EQ(textOf(node, "date_added").size(), 17u);  // microseconds since 1601, these centuries
        if (const json::Value* children = node.find("children"))
            for (const json::Value& child : *children->asArray()) collect(child);
    };
    for (std::size_t r = 0; r < permanent.size(); ++r) {
        const json::Value& root = *roots.find(permanent[r].first);
        EXPECT_EQ(textOf(root, "id"), std::to_string(r + 1));
        EXPECT_EQ(textOf(root, "guid"), permanent[r].second);
        collect(root);
    }
    EXPECT_EQ(nodes, 14u);  // three roots, our folder, two sessions, four windows, four links
    EXPECT_EQ(ids.size(), nodes);
    EXPECT_EQ(guids.size(), nodes);
    EXPECT_FALSE(ids.contains("4"));  // Chromium's managed folder
    EXPECT_EQ(textOf(roots.find("bookmark_bar")->find("children")->asArray()->at(0), "name"), "Pellora sessions");
}

TEST(ChromiumBookmarksStyle, ComesBackThroughTheReaderAsItWent) {
    const std::string text = renderExportText(ExportStyle::ChromiumBookmarks, builtSessions());
    Collector collector;
    const import::ImportResult read =
        import::importNamed(import::importChromiumBookmarks, TextBuffer(text), "Bookmarks", collector.sink);
    ASSERT_TRUE(read) << read.status.reason();
    EXPECT_EQ(import::testing::describeAll(collector),
              (std::vector<std::string>{
                  "Work \"A\" \\ caf\xC3\xA9 \xF0\x9F\x9A\x86 = W <1>: https://a/x?q=\"1\"&b 'A\ttab', https://b/ | "
                  "Window 2: | 1 tab: https://c/ 'C'",
                  "Session 2 = x: https://d/ 'D'",
              }));
    EXPECT_EQ(renderExportText(ExportStyle::ChromiumBookmarks, {}).find(R"("name":"Pellora sessions")") != std::string::npos,
              true);
}

}  // namespace
}  // namespace pellora::exporting
