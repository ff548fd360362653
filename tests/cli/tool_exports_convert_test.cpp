// SPDX-License-Identifier: MIT
// Tab Session Manager's export and Chromium's Bookmarks file through pellora-convert: listed,
// chosen by number and name, duplicates left out, and written in every style, each style's
// file read again where it has a reader.
#include <gtest/gtest.h>

#include "cli/convert_runner.h"
#include "formats/export_styles.h"

namespace {

namespace fs = std::filesystem;
using pellora::testing::Outcome;
using ToolExportsConvertTest = pellora::testing::ConvertRunner;

// Three sessions, "Work" twice, addresses repeated across them.
constexpr const char* kTsmExport =
    R"([{"windows":{"1":{"1":{"url":"https://a/","index":0,"pinned":true},)"
    R"("2":{"url":"https://b/","index":1,"groupId":5}},"2":{"3":{"url":"https://c/","index":0}}},)"
    R"("windowsNumber":2,"tabsNumber":3,"name":"Work","date":1741944413000,"tag":[],"sessionStartTime":1,)"
    R"("tabGroups":[{"id":5,"title":"G","color":"blue","collapsed":false,"windowId":1}]},)"
    R"({"windows":{"1":{"1":{"url":"https://a/","index":0}}},"tabsNumber":1,"name":"Home","date":1,"tag":[],"sessionStartTime":1},)"
    R"({"windows":{"7":{"1":{"url":"https://d/","index":0},"2":{"url":"https://c/","index":1}}},"tabsNumber":2,)"
    R"("name":"Work later","date":1,"tag":[],"sessionStartTime":1}])";

std::string link(const char* url) { return R"({"type":"url","name":"","url":")" + std::string(url) + "\"}"; }
std::string folder(const char* name, const std::string& children) {
    return R"({"type":"folder","name":")" + std::string(name) + R"(","children":[)" + children + "]}";
}
// The same sessions in Chromium's file, the group a window of its name.
const std::string kChromiumBookmarks =
    R"({"checksum":"","roots":{"bookmark_bar":)" +
    folder("Bookmarks bar",
           folder("Pellora sessions",
                  folder("Work", folder("1 tab", link("https://a/")) + "," + folder("G", link("https://b/")) + "," +
                                     folder("1 tab", link("https://c/"))) +
                      "," + folder("Home", folder("1 tab", link("https://a/"))) + "," +
                      folder("Work later", folder("2 tabs", link("https://d/") + "," + link("https://c/"))))) +
    R"(,"other":)" + folder("Other bookmarks", "") + R"(},"version":1})";

// The rows of --list after its header, file column left out.
std::string listed(const std::string& out) {
    std::string rows;
    std::istringstream lines(out);
    std::getline(lines, rows);
    rows.clear();
    for (std::string line; std::getline(lines, line);) {
        const std::size_t file = line.find('\t');
        rows += line.substr(0, file) + line.substr(line.find('\t', file + 1)) + "\n";
    }
    return rows;
}

TEST_F(ToolExportsConvertTest, EachFileIsListedChosenAndDeduplicated) {
    for (const auto& [name, bytes] : {std::pair<std::string, std::string>{"Sessions.json", kTsmExport},
                                      std::pair<std::string, std::string>{"Bookmarks", kChromiumBookmarks}}) {
        SCOPED_TRACE(name);
        const fs::path file = write(name, bytes);
        const Outcome list = run({"--list", file});
        ASSERT_EQ(list.status, 0) << list.err;
        EXPECT_EQ(listed(list.out), "1\tWork\t3\t3\n2\tHome\t1\t1\n3\tWork later\t1\t2\ntotal\t3 sessions\t5\t6\n");

        const Outcome second = run({"--style", "links", "--session", "2-3", file});
        EXPECT_EQ(second.out, "https://a/\n\nhttps://d/\nhttps://c/\n") << second.err;
        const Outcome named = run({"--list", "--name", "LATER", file});
        EXPECT_EQ(listed(named.out), "3\tWork later\t1\t2\ntotal\t1 session\t1\t2\n") << named.err;
        const Outcome deduped = run({"--dedupe", "--style", "links", file});
        EXPECT_EQ(deduped.status, 0);
        EXPECT_EQ(deduped.out, "https://a/\n\nhttps://b/\n\nhttps://c/\n\nhttps://d/\n");
        EXPECT_EQ(deduped.err, "pellora-convert: left out 2 duplicate tabs\n");
    }
}

// Every style writes both; each file a style writes that has a reader comes back with the
// same sessions and tabs.
TEST_F(ToolExportsConvertTest, EachFileConvertsToEveryStyle) {
    const std::set<std::string_view> readBack = {"pellora", "bookmarks", "markdown", "csv", "tsm", "chromium"};
    for (const auto& [name, bytes] : {std::pair<std::string, std::string>{"Sessions.json", kTsmExport},
                                      std::pair<std::string, std::string>{"Bookmarks", kChromiumBookmarks}}) {
        const fs::path file = write(name, bytes);
        for (const pellora::exporting::ExportStyleInfo& style : pellora::exporting::kExportStyles) {
            SCOPED_TRACE(name + " as " + std::string(style.name));
            const fs::path target = write("out" + std::string(style.suffix), "");
            const Outcome converted = run({"--style", std::string(style.name), file, "-o", target});
            ASSERT_EQ(converted.status, 0) << converted.err;
            if (!readBack.contains(style.name)) continue;
            const Outcome again = run({"--list", target});
            ASSERT_EQ(again.status, 0) << again.err;
            const std::string rows = listed(again.out);
            EXPECT_NE(rows.find("Work\t"), std::string::npos) << rows;
            EXPECT_NE(rows.find("Work later\t"), std::string::npos) << rows;
            EXPECT_NE(rows.find("\t6\n"), std::string::npos) << rows;  // every tab in the total
        }
    }
}

}  // namespace
