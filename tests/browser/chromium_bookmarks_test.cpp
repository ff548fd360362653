// SPDX-License-Identifier: MIT
// Chromium's Bookmarks file against the converter, with Debian's Chromium headless and cut
// off from the network (skipped where it is not installed or no namespace can be made):
// Chromium opens a profile holding a file the chromium style wrote and keeps every folder
// and link of it; and a file Chromium wrote, after importing a bookmark file of ours on its
// first run, reads back to the folders it holds.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "browser/headless_chromium.h"
#include "formats/export_styles.h"
#include "formats/input_shapes.h"
#include "import/import_dispatcher.h"
#include "import/outline_builder.h"
#include "record/record_windows.h"
#include "support/record_description.h"

namespace pellora::import {
namespace {

using pellora::testing::HeadlessChromium;
using testing::Collector;
using testing::ScratchFolder;

// The bar's tree as the browser holds it, a line per node: "[folder]" or "title <url>",
// indented by depth. Chromium's own page for bookmarks has the bookmarks API.
constexpr const char* kTreeScript = R"((async () => {
  const [root] = await chrome.bookmarks.getTree();
  const out = [];
  const walk = (node, depth) => {
    out.push(' '.repeat(depth) + (node.url === undefined ? '[' + node.title + ']' : node.title + ' <' + node.url + '>'));
    for (const child of node.children || []) walk(child, depth + 1);
  };
  for (const child of root.children[0].children) walk(child, 0);
  return out.join('\n');
})())";

// The bar's tree as the chromium style writes it for these records.
std::string expectedTree(const std::vector<json::Value>& records) {
    std::string out = "[Pellora sessions]";
    record::WindowOutlineReader reader;
    for (std::size_t s = 0; s < records.size(); ++s) {
        out += "\n [" + record::sessionHeading(records[s], s + 1) + "]";
        std::size_t w = 0;
        for (const record::OutlineWindow& window : record::readOutline(records[s], reader)) {
            out += "\n  [" + record::windowHeading(window, ++w) + "]";
            for (const record::OutlineTab& tab : window.tabs)
                out += "\n   " + std::string(tab.title) + " <" + std::string(*tab.url) + ">";
        }
    }
    return out;
}

// The tree Chromium shows once its bookmarks have loaded (its page for them is ready).
std::string liveTree(HeadlessChromium& chromium) {
    const auto target = chromium.call("Target.createTarget", json::makeObject({{"url", "chrome://bookmarks"}}));
    if (!target) return "no target";
    const auto attached = chromium.call(
        "Target.attachToTarget", json::makeObject({{"targetId", *target->find("targetId")}, {"flatten", true}}));
    if (!attached) return "not attached";
    const std::string session = *attached->find("sessionId")->asString();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto evaluated = chromium.call(
            "Runtime.evaluate",
            json::makeObject({{"expression", kTreeScript}, {"awaitPromise", true}, {"returnByValue", true}}), session);
        const json::Value* value = evaluated ? evaluated->find("result")->find("value") : nullptr;
        if (value && value->isString()) return *value->asString();
        ::usleep(100000);  // chrome.bookmarks comes a little after the page
    }
    return "no tree";
}

std::vector<json::Value> sampleSessions() {
    Collector collector;
    OutlineBuilder builder(collector.sink, "s");
    builder.startSession("Trip \xC3\xA0 Lyon \xF0\x9F\x9A\x86");
    builder.startWindow("Trains");
    builder.addTab({.url = "https://www.example.org/timetables?from=Paris&to=Lyon", .title = "Timetables \xE2\x80\x93 Rail"});
    builder.addTab({.url = "https://www.example.org/seats", .title = ""});
    builder.startWindow("Empty window");
    builder.startWindow("Hotel \"du Parc\" <3>");
    builder.addTab({.url = "https://hotel.example.net/lyon/parc", .title = "H\xC3\xB4tel \\ du Parc"});
    builder.startSession("Reading");
    builder.startUntitledWindow();
    builder.addTab({.url = "https://en.wikipedia.org/wiki/Hypertext", .title = "Hypertext"});
    builder.addTab({.url = "file:///tmp/notes.txt", .title = "notes"});
    EXPECT_TRUE(builder.finish());
    return std::move(collector.records);
}

class ChromiumBookmarksBrowser : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HeadlessChromium::available()) GTEST_SKIP() << "no Chromium, or no network namespace for it";
    }
};

TEST_F(ChromiumBookmarksBrowser, ChromiumKeepsEveryFolderAndLinkOfTheStylesFile) {
    ScratchFolder folder("chromium-ours");
    HeadlessChromium chromium(folder.path());
    const std::vector<json::Value> sessions = sampleSessions();
    {
        std::ofstream file(chromium.profile() / "Default" / "Bookmarks", std::ios::binary);
        file << exporting::renderExportText(exporting::ExportStyle::ChromiumBookmarks, sessions);
    }
    ASSERT_TRUE(chromium.start({"--no-first-run"}));
    EXPECT_EQ(liveTree(chromium), expectedTree(sessions)) << pellora::testing::readFileBytes(chromium.log());
    chromium.close();
}

// Chromium imports a bookmark file on its first run when its initial preferences name one;
// closed, it writes its Bookmarks file, which the converter reads back.
TEST_F(ChromiumBookmarksBrowser, AFileChromiumWroteReadsBackToItsFolders) {
    ScratchFolder folder("chromium-theirs");
    HeadlessChromium chromium(folder.path());
    const std::vector<json::Value> sessions = sampleSessions();
    const std::filesystem::path html = folder.path() / "sessions.html";
    {
        std::ofstream file(html, std::ios::binary);
        file << exporting::renderExportText(exporting::ExportStyle::Bookmarks, sessions);
        std::ofstream prefs(chromium.etc() / "initial_preferences", std::ios::binary);
        prefs << R"({"distribution":{"import_bookmarks":false,"import_bookmarks_from_file":)"
              << json::writeCompact(json::Value(html.string()))
              << R"(,"make_chrome_default_for_user":false,"suppress_first_run_default_browser_prompt":true},)"
                 R"("browser":{"check_default_browser":false,"has_seen_welcome_page":true}})";
    }
    ASSERT_TRUE(chromium.start({"--no-first-run", "--force-first-run"}));
    ASSERT_TRUE(chromium.call("Browser.getVersion"));
    chromium.close();

    Collector read;
    const Status imported = importFile(chromium.profile() / "Default" / "Bookmarks", read.sink).status;
    ASSERT_TRUE(imported) << imported.reason() << "\n" << pellora::testing::readFileBytes(chromium.log());
    // Chromium's HTML import leaves out empty folders; the rest comes back as it was.
    EXPECT_EQ(testing::describeAll(read),
              (std::vector<std::string>{
                  "Trip \xC3\xA0 Lyon \xF0\x9F\x9A\x86 = Trains: https://www.example.org/timetables?from=Paris&to=Lyon "
                  "'Timetables \xE2\x80\x93 Rail', https://www.example.org/seats 'https://www.example.org/seats' | "
                  "Hotel \"du Parc\" <3>: https://hotel.example.net/lyon/parc 'H\xC3\xB4tel \\ du Parc'",
                  "Reading = 2 tabs: https://en.wikipedia.org/wiki/Hypertext 'Hypertext', file:///tmp/notes.txt 'notes'",
              }));
}

}  // namespace
}  // namespace pellora::import
