// SPDX-License-Identifier: MIT
// Session Buddy's CSV export is read by the CSV tables' reader, which takes its Collection
// and Folder columns for sessions and windows.
#include <gtest/gtest.h>

#include "formats/csv/csv_table_importer.h"
#include "formats/input_shapes.h"
#include "import/import_test_support.h"
#include "import/outline_summary.h"

namespace pellora::import {
namespace {

using testing::Collector;
using testing::outlineOf;

TEST(SessionBuddyCsv, CollectionsAndFoldersAreSessionsAndWindows) {
    // Session Buddy's documented CSV export (tests/data/session_buddy/SOURCES.md), and the
    // columns its own import reads: Session, Window, Pinned, Active beside FavIconURL, GroupId.
    const struct {
        std::string table;
        std::string outline;
    } cases[] = {
        {testing::readFileBytes(std::string(PELLORA_TEST_DATA_DIR) + "/session_buddy/export.csv"),
         "# Trip planning\n## Trains\n"
         "https://www.example.org/timetables?from=Paris&to=Lyon | Timetables \xE2\x80\x93 Rail Europe\n"
         "https://www.example.org/seats/tgv | Seat map\n"
         "https://www.example.org/luggage | Luggage rules\n"
         "## Hotels\n"
         "https://hotel.example.net/lyon/parc | H\xC3\xB4tel du Parc \xE2\x80\x94 Lyon\n"
         "# Reading\n## Folder 1\n"
         "https://www.rfc-editor.org/rfc/rfc4180 | RFC 4180\n"},
        {"Session,Window,URL,Title,FavIconURL,Pinned,Active,GroupId\r\n"
         "\"Furry, adorable\",Dogs,https://a.org/,A,,true,false,12\r\n"
         "\"Furry, adorable\",Cats,https://b.org/,B,,false,true,-1\r\n",
         "# Furry, adorable\n## Dogs\nhttps://a.org/ | A | pinned\n## Cats\nhttps://b.org/ | B | active\n"},
    };
    for (const auto& c : cases) {
        Collector collector;
        const ImportResult result = importNamed(importCsvTable, TextBuffer(c.table), "buddy", collector.sink);
        ASSERT_TRUE(result) << result.status.reason();
        EXPECT_EQ(outlineOf(collector.records), c.outline);
        EXPECT_TRUE(startsLikeCsvTable(c.table));
    }
}

}  // namespace
}  // namespace pellora::import
