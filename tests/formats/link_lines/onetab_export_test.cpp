// SPDX-License-Identifier: MIT
// OneTab's "Export URLs" text is link lines: read through the dispatcher as such, at the
// scale its users keep (a hundred thousand links), with its groups and untitled lines.
#include <gtest/gtest.h>

#include "formats/input_shapes.h"
#include "import/import_test_support.h"
#include "import/outline_summary.h"

namespace pellora::import {
namespace {

using testing::Collector;
using testing::outlineOf;

ImportResult importAs(const testing::ScratchFolder& folder, const char* name, const std::string& text,
                      Collector& collector) {
    return importFile(folder.write(name, text), collector.sink);
}

TEST(OneTabExport, ReadsAsLinkLinesWithItsGroupsAsWindows) {
    // OneTab's export as the tools that read and write it agree (tests/data/onetab/SOURCES.md).
    const std::string text = testing::readFileBytes(std::string(PELLORA_TEST_DATA_DIR) + "/onetab/export.txt");
    const testing::ScratchFolder folder;
    Collector collector;
    const ImportResult result = importAs(folder, "onetab.txt", text, collector);
    ASSERT_TRUE(result) << result.status.reason();
    EXPECT_EQ(outlineOf(collector.records),
              "# onetab\n## 3 tabs\n"
              "https://www.example.org/timetables?from=Paris&to=Lyon | Timetables \xE2\x80\x93 Rail Europe\n"
              "https://www.example.org/seats/tgv | TGV INOUI seat map | example.org\n"
              "https://hotel.example.net/lyon/parc | H\xC3\xB4tel du Parc \xE2\x80\x94 Lyon\n"
              "## 2 tabs\n"
              "https://www.rfc-editor.org/rfc/rfc4180 | RFC 4180: Common Format and MIME Type for CSV Files\n"
              "https://en.wikipedia.org/wiki/Hypertext | Hypertext - Wikipedia\n");
}

TEST(OneTabExport, AHundredThousandLinksInGroupsWithAndWithoutTitles) {
    // 2,000 groups of 50 links, a blank line after each; every third link has no title,
    // every seventh is written "address | " with an empty one; CR LF line ends.
    constexpr std::size_t kGroups = 2000, kPerGroup = 50;
    std::string text;
    for (std::size_t g = 0; g < kGroups; ++g) {
        for (std::size_t l = 0; l < kPerGroup; ++l) {
            const std::size_t n = g * kPerGroup + l;
            text += "https://example.org/page/" + std::to_string(n);
            if (n % 3 == 0) text += "\r\n";
            else if (n % 7 == 0) text += " | \r\n";
            else text += " | Page " + std::to_string(n) + " | part\r\n";
        }
        text += "\r\n";
    }
    const testing::ScratchFolder folder;
    Collector collector;
    const ImportResult result = importAs(folder, "OneTab export.txt", text, collector);
    ASSERT_TRUE(result) << result.status.reason();
    ASSERT_EQ(collector.records.size(), 1u);
    EXPECT_EQ(testing::nameOf(collector.records[0]), "OneTab export");
    const json::Array windows = testing::windowsOf(collector.records[0]);
    ASSERT_EQ(windows.size(), kGroups);
    std::size_t tabs = 0, untitled = 0;
    for (const json::Value& window : windows) {
        EXPECT_EQ(*window.find("title"), json::Value("50 tabs"));
        for (const json::Value& tab : *window.find("tabs")->asArray()) {
            const std::string& url = *tab.find("url")->asString();
            const std::size_t n = std::stoul(url.substr(url.rfind('/') + 1));
            EXPECT_EQ(n, tabs) << url;
            const std::string& title = *tab.find("title")->asString();
            const bool titled = n % 3 != 0 && n % 7 != 0;
            EXPECT_EQ(title, titled ? "Page " + std::to_string(n) + " | part" : "") << url;
            untitled += titled ? 0 : 1;
            ++tabs;
        }
    }
    EXPECT_EQ(tabs, kGroups * kPerGroup);
    EXPECT_GT(untitled, 40000u);
}

}  // namespace
}  // namespace pellora::import
