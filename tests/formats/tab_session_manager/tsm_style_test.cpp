// SPDX-License-Identifier: MIT
// The tsm style: what Tab Session Manager's importer and restore require of each session and
// tab, and a round trip through the reader that keeps everything the format carries.
#include "formats/tab_session_manager/tsm_style.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formats/export_styles.h"
#include "formats/tab_session_manager/tsm_export_importer.h"
#include "support/record_description.h"
#include "import/outline_builder.h"

namespace pellora::exporting {
namespace {

using import::OutlineBuilder;
using import::testing::Collector;

// Two sessions: one of a browser window split at two groups and of a window alone, with
// flags, a private tab, awkward texts and a tab no style writes; one without a name.
std::vector<json::Value> builtSessions() {
    Collector collector;
    OutlineBuilder builder(collector.sink, "s");
    builder.startSession("Work \"A\" \\ caf\xC3\xA9 </script>");
    builder.startWindowPart(0);
    builder.addTab({.url = "https://a/x?q=\"1\"", .title = "A\nline", .pinned = true});
    builder.startGroup(0, {"Reading \xF0\x9F\x93\x96", "blue", true});
    builder.addTab({.url = "https://b/", .title = "B", .active = true});
    builder.addTab({.url = "https://c/", .title = ""});
    builder.startGroup(0, {"", "red", false});
    builder.addTab({.url = "https://d/", .title = "D"});
    builder.startWindow("alone");
    builder.addTab({.url = "about:blank", .title = "E", .isPrivate = true, .active = true});
    builder.startSession("");
    builder.startWindow("w");
    builder.addTab({.url = "https://f/", .title = "F"});
    EXPECT_TRUE(builder.finish());
    return std::move(collector.records);
}

TEST(TsmStyle, EverySessionHoldsWhatTheToolsImporterAndRestoreRead) {
    const std::string text = renderExportText(ExportStyle::TabSessionManager, builtSessions());
    Result<json::Value> parsed = json::parse(text);
    ASSERT_TRUE(parsed) << parsed.reason();
    ASSERT_TRUE(parsed.value().isArray());
    ASSERT_EQ(parsed.value().asArray()->size(), 2u);
    for (const json::Value& session : *parsed.value().asArray()) {
        // isTSM (ImportSessionsComponent.js): every element has these own keys.
        for (const char* key : {"windows", "tabsNumber", "name", "date", "tag", "sessionStartTime", "id", "windowsNumber"})
            EXPECT_TRUE(session.find(key)) << key;
        EXPECT_TRUE(session.find("date")->isNumber());
        EXPECT_TRUE(session.find("tag")->isArray());
        std::size_t tabs = 0;
        for (const json::Member& window : *session.find("windows")->asObject()) {
            for (const json::Member& tab : *window.value.asObject()) {
                ++tabs;
                // open.js: a text url, a number index, boolean flags, the ids it maps.
                EXPECT_TRUE(tab.value.find("url")->isString());
                EXPECT_TRUE(tab.value.find("index")->isNumber());
                for (const char* flag : {"active", "pinned", "incognito"}) EXPECT_TRUE(tab.value.find(flag)->isBool());
                EXPECT_EQ(json::writeCompact(*tab.value.find("id")), tab.key);
                EXPECT_EQ(json::writeCompact(*tab.value.find("windowId")), window.key);
            }
        }
        EXPECT_EQ(json::writeCompact(*session.find("tabsNumber")), std::to_string(tabs));
    }
    const json::Value& first = parsed.value().asArray()->at(0);
    EXPECT_EQ(json::writeCompact(*first.find("tabGroups")),
              "[{\"collapsed\":true,\"color\":\"blue\",\"id\":1,\"title\":\"Reading \xF0\x9F\x93\x96\",\"windowId\":1},"
              R"({"collapsed":false,"color":"red","id":2,"title":"","windowId":1}])");
    EXPECT_EQ(*parsed.value().asArray()->at(1).find("name")->asString(), "Session 2");
}

TEST(TsmStyle, ComesBackThroughTheReaderAsItWent) {
    const std::vector<json::Value> sessions = builtSessions();
    const std::string text = renderExportText(ExportStyle::TabSessionManager, sessions);
    Collector collector;
    const import::ImportResult read = import::importNamed(import::importTsmExport, TextBuffer(text), "x", collector.sink);
    ASSERT_TRUE(read) << read.status.reason();
    // Window titles are not the tool's: a window alone comes back titled by its tabs.
    EXPECT_EQ(import::testing::describeAll(collector),
              (std::vector<std::string>{
                  "Work \"A\" \\ caf\xC3\xA9 </script> = [b0] 1 tab: https://a/x?q=\"1\" 'A\nline' ^ | "
                  "[b0 group 'Reading \xF0\x9F\x93\x96' blue +collapsed] Reading \xF0\x9F\x93\x96: https://b/ 'B' *, "
                  "https://c/ | [b0 group '' red] red group: https://d/ 'D' | 1 tab: about:blank 'E' * ~",
                  "Session 2 = 1 tab: https://f/ 'F'",
              }));
    // And written again, the same sessions but for the dates and ids.
    const std::string again = renderExportText(ExportStyle::TabSessionManager, collector.records);
    const auto withoutStamps = [](std::string s) {
        for (const char* key : {"\"date\":", "\"lastEditedTime\":", "\"sessionStartTime\":", "\"id\":\""}) {
            for (std::size_t at = s.find(key); at != std::string::npos; at = s.find(key, at + 1)) {
                const std::size_t end = s.find_first_of(",}", at);
                s.erase(at, end - at);
            }
        }
        return s;
    };
    EXPECT_EQ(withoutStamps(again), withoutStamps(text));
}

TEST(TsmStyle, AnExportWithoutSessionsIsAnEmptyList) {
    EXPECT_EQ(renderExportText(ExportStyle::TabSessionManager, {}), "[]");
}

}  // namespace
}  // namespace pellora::exporting
