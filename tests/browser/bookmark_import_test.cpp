// SPDX-License-Identifier: MIT
// The bookmarks style through Debian's Chromium, headless and cut off from the network
// (skipped where it is not installed or no namespace can be made): pellora-convert writes
// native records as a bookmark file, Chromium imports it on its first run into a fresh
// profile and writes its Bookmarks file, and pellora-convert reads that file back to
// readable JSON. What Chromium changes on the way is Chromium's choice and is named where
// it is expected; everything else comes back as it was.
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "browser/headless_chromium.h"
#include "import/outline_builder.h"
#include "platform/json_reader.h"
#include "platform/json_writer.h"
#include "support/file_bytes.h"
#include "support/record_description.h"
#include "support/shell_quoted.h"

namespace pellora::import {
namespace {

namespace fs = std::filesystem;
using pellora::testing::HeadlessChromium;
using pellora::testing::shellQuoted;
using testing::Collector;
using testing::ScratchFolder;

// Three sessions, two of them named alike: alike untitled windows, a title holding a line
// feed and text beyond ASCII, an address holding & and quotes, a window with a tab group.
std::vector<json::Value> sampleSessions() {
    Collector collector;
    OutlineBuilder builder(collector.sink, "s");
    builder.startSession("Work");
    builder.startUntitledWindow();
    builder.addTab({.url = "https://a.example.org/1", .title = "A one"});
    builder.addTab({.url = "https://a.example.org/2", .title = "A two"});
    builder.startUntitledWindow();
    builder.addTab({.url = "https://b.example.org/1", .title = "B one"});
    builder.addTab({.url = "https://b.example.org/2", .title = "B two"});
    builder.startSession("Lecture \xC3\xA0 Lyon \xF0\x9F\x9A\x86");
    builder.startWindow("Notes");
    builder.addTab({.url = "file:///tmp/notes.txt", .title = "Premi\xC3\xA8re ligne\nseconde \xE2\x80\x93 \xC3\xBC"});
    builder.addTab({.url = "https://www.example.org/search?q=\"rail\"&lang=fr&x='y'", .title = "Search & \"quotes\""});
    builder.startSession("Work");
    builder.startWindowPart(0);
    builder.addTab({.url = "https://c.example.org/start", .title = "Start"});
    builder.startGroup(0, {"Research", "blue", true});
    builder.addTab({.url = "https://c.example.org/paper", .title = "Paper"});
    builder.addTab({.url = "https://c.example.org/data", .title = "Data"});
    builder.startWindowPart(0);
    builder.addTab({.url = "https://c.example.org/end", .title = "End"});
    EXPECT_TRUE(builder.finish());
    return std::move(collector.records);
}

// Runs pellora-convert; its exit status and what it wrote on stderr.
std::pair<int, std::string> convert(const ScratchFolder& folder, const std::vector<std::string>& args) {
    const fs::path err = folder / "convert.err";
    std::string command = shellQuoted(PELLORA_CONVERT);
    for (const std::string& a : args) command += " " + shellQuoted(a);
    command += " </dev/null >/dev/null 2>" + shellQuoted(err.string());
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, pellora::testing::readFileBytes(err)};
}

// The path of folder names from a root of Chromium's Bookmarks file down to the first
// folder named `name` ("bookmark_bar/Imported/..."), and that folder; empty when none.
std::pair<std::string, const json::Value*> folderPath(const json::Value& node, const std::string& name,
                                                      const std::string& path) {
    const json::Value* children = node.find("children");
    if (!children || !children->isArray()) return {};
    for (const json::Value& child : *children->asArray()) {
        const json::Value* childName = child.find("name");
        const std::string here = path + "/" + (childName && childName->isString() ? *childName->asString() : "");
        if (childName && childName->isString() && *childName->asString() == name) return {here, &child};
        if (auto found = folderPath(child, name, here); found.second) return found;
    }
    return {};
}

std::vector<std::string> childNames(const json::Value& folder) {
    std::vector<std::string> names;
    for (const json::Value& child : *folder.find("children")->asArray()) names.push_back(testing::textOf(child, "name"));
    return names;
}

// Each record of a readable JSON export told in one line, its windows as a record keeps them.
std::vector<std::string> describeReadable(const std::string& text) {
    Result<json::Value> parsed = json::parse(text);
    if (!parsed || !parsed.value().isArray()) return {"not a JSON array: " + text};
    std::vector<std::string> out;
    for (json::Value record : *parsed.value().asArray()) {
        json::Value* windows = record.find("windows");
        if (!windows) return {"a record without windows: " + json::writeCompact(record)};
        *windows = json::Value(json::writeCompact(*windows));
        out.push_back(testing::describe(record));
    }
    return out;
}

class BookmarkImportBrowser : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HeadlessChromium::available()) GTEST_SKIP() << "no Chromium, or no network namespace for it";
    }
};

// Chromium imports a bookmark file on its first run when its initial preferences name one;
// closed, it writes its Bookmarks file.
TEST_F(BookmarkImportBrowser, SessionsComeBackThroughChromiumsImport) {
    ScratchFolder folder("bookmark-import");
    const fs::path records = folder.write("records.json", json::writeCompactArray(sampleSessions()));
    const fs::path html = folder / "sessions.html", readable = folder / "readable.json";
    const auto [written, writeErrors] = convert(folder, {"--style", "bookmarks", "--output", html.string(), records.string()});
    ASSERT_EQ(written, 0) << writeErrors;

    HeadlessChromium chromium(folder.path() / "chromium");
    folder.write("chromium/etc/initial_preferences",
                 R"({"distribution":{"import_bookmarks":false,"import_bookmarks_from_file":)" +
                     json::writeCompact(json::Value(html.string())) +
                     R"(,"make_chrome_default_for_user":false,"suppress_first_run_default_browser_prompt":true},)"
                     R"("browser":{"check_default_browser":false,"has_seen_welcome_page":true}})");
    ASSERT_TRUE(chromium.start({"--no-first-run", "--force-first-run"}));
    ASSERT_TRUE(chromium.call("Browser.getVersion"));
    chromium.close();
    const fs::path bookmarks = chromium.profile() / "Default" / "Bookmarks";
    const std::string log = pellora::testing::readFileBytes(chromium.log());

    // Below the bar, wherever Chromium put it, with a folder per session of a name its own.
    Result<json::Value> file = json::parse(pellora::testing::readFileBytes(bookmarks));
    ASSERT_TRUE(file) << log;
    const json::Value* bar = file.value().find("roots") ? file.value().find("roots")->find("bookmark_bar") : nullptr;
    ASSERT_TRUE(bar) << pellora::testing::readFileBytes(bookmarks);
    const auto [path, top] = folderPath(*bar, "Pellora sessions", "bookmark_bar");
    ASSERT_TRUE(top) << pellora::testing::readFileBytes(bookmarks);
    RecordProperty("pellora_sessions_at", path);
    EXPECT_TRUE(path == "bookmark_bar/Pellora sessions" || path == "bookmark_bar/Imported/Pellora sessions") << path;
    EXPECT_EQ(childNames(*top),
              (std::vector<std::string>{"Work", "Lecture \xC3\xA0 Lyon \xF0\x9F\x9A\x86", "Work (2)"}));

    // Chromium's import decodes the named references (&amp; &quot;) but keeps a numeric one
    // as text, so the line feed (&#10; in the file) comes back as those five characters; and
    // it writes the quotes of an address's query percent-encoded. Both are Chromium's doing:
    // a raw line feed in a link's text would make it drop the link.
    const auto [read, readErrors] = convert(folder, {"--style", "json", "--output", readable.string(), bookmarks.string()});
    ASSERT_EQ(read, 0) << readErrors;
    EXPECT_EQ(describeReadable(pellora::testing::readFileBytes(readable)),
              (std::vector<std::string>{
                  "Work = 2 tabs: https://a.example.org/1 'A one', https://a.example.org/2 'A two' | "
                  "2 tabs: https://b.example.org/1 'B one', https://b.example.org/2 'B two'",
                  "Lecture \xC3\xA0 Lyon \xF0\x9F\x9A\x86 = Notes: file:///tmp/notes.txt "
                  "'Premi\xC3\xA8re ligne&#10;seconde \xE2\x80\x93 \xC3\xBC', "
                  "https://www.example.org/search?q=%22rail%22&lang=fr&x=%27y%27 'Search & \"quotes\"'",
                  "Work = [b0] 1 tab: https://c.example.org/start 'Start' | "
                  "[b0 group 'Research' ] Research: https://c.example.org/paper 'Paper', https://c.example.org/data 'Data' | "
                  "[b0] 1 tab: https://c.example.org/end 'End'",
              }))
        << pellora::testing::readFileBytes(bookmarks);
}

}  // namespace
}  // namespace pellora::import
