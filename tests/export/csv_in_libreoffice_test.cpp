// SPDX-License-Identifier: MIT
// LibreOffice Calc opens a CSV export of hostile texts: pellora-convert writes it, soffice
// converts it headless to HTML, and the cells of that HTML are what Calc made of each field.
// No guarded field may come out as a formula's result; Calc shows the guard's apostrophe.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export/export_test_support.h"
#include "platform/json_writer.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"
#include "support/shell_quoted.h"

namespace pellora::exporting {
namespace {

namespace fs = std::filesystem;
using json::Value;
using pellora::testing::readFileBytes;
using pellora::testing::shellQuoted;

constexpr const char* kSoffice = "/usr/bin/soffice";

// A cell of Calc's HTML export: its text as shown, and whether Calc held a number there
// (a formula's result or a number read from the field carries its value in "sdval").
struct Cell {
    std::string shown;
    bool number = false;
};

std::string unescapedHtml(std::string text) {
    if (text == "<br>") return "";
    static const std::vector<std::pair<std::string, std::string>> kEntities = {
        {"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&#39;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, character] : kEntities)
        for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
            text.replace(at, entity.size(), character);
    return text;
}

// The rows of the one table in Calc's HTML export.
std::vector<std::vector<Cell>> tableRows(const std::string& html) {
    std::vector<std::vector<Cell>> rows;
    for (std::size_t tr = html.find("<tr"); tr != std::string::npos; tr = html.find("<tr", tr + 1)) {
        const std::size_t end = html.find("</tr>", tr);
        std::vector<Cell>& row = rows.emplace_back();
        for (std::size_t td = html.find("<td", tr); td < end; td = html.find("<td", td + 1)) {
            const std::size_t open = html.find('>', td) + 1;
            const std::string attributes = html.substr(td, open - td);
            const std::string inner = html.substr(open, html.find("</td>", open) - open);
            row.push_back({unescapedHtml(inner), attributes.find("sdval=") != std::string::npos});
        }
    }
    return rows;
}

class CsvInLibreOfficeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kSoffice)) GTEST_SKIP() << kSoffice << " is missing: run scripts/install-deps";
        fs::create_directories(scratch_ / "home");
        fs::create_directories(scratch_ / "tmp");
    }

    // Runs `command` quietly; its exit status, or -1 when it did not exit.
    int run(const std::string& command) {
        const int raw = std::system((command + " </dev/null >>" + shellQuoted(scratch_ / "log") + " 2>&1").c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

    // What Calc shows for the CSV file: it converts it to HTML in its own profile, offline.
    std::vector<std::vector<Cell>> openedInCalc(const fs::path& csv) {
        const std::string profile = "file://" + (scratch_ / "lo").string();
        const std::string command = "HOME=" + shellQuoted(scratch_ / "home") + " TMPDIR=" + shellQuoted(scratch_ / "tmp") +
                                    " " + kSoffice + " --headless --norestore " +
                                    shellQuoted("-env:UserInstallation=" + profile) + " --convert-to html --outdir " +
                                    shellQuoted(scratch_.path()) + " " + shellQuoted(csv);
        EXPECT_EQ(run(command), 0) << readFileBytes(scratch_ / "log");
        const fs::path html = fs::path(csv).replace_extension(".html");
        EXPECT_TRUE(fs::exists(html)) << readFileBytes(scratch_ / "log");
        return tableRows(readFileBytes(html));
    }

    pellora::testing::ScratchFolder scratch_{"csv-in-libreoffice"};
};

// Fields that Calc would evaluate, and what it shows for each once the CSV style wrote it.
struct Shown {
    std::string text;
    std::string inCalc;
};

const std::vector<Shown> kFields = {
    {"=SUM(1,2)", "'=SUM(1,2)"},
    {"+1", "'+1"},
    {"-2", "'-2"},
    {"@A1", "'@A1"},
    {"=HYPERLINK(\"http://x\")", "'=HYPERLINK(\"http://x\")"},
    {"'=already guarded", "''=already guarded"},  // one more apostrophe, as Calc shows it
    {"'apostrophe before text", "'apostrophe before text"},
    {"plain text, with a comma", "plain text, with a comma"},
};

// Each field is a session's name, its window's title and its one tab's title and address.
TEST_F(CsvInLibreOfficeTest, CalcShowsEveryGuardedFieldAsTextWithItsApostrophe) {
    json::Array records;
    for (const Shown& field : kFields) {
        const Value window = testing::window(field.text, {testing::tab(field.text, field.text)});
        records.push_back(testing::recordWithWindowsValue(field.text, json::writeCompact(Value(json::Array{window}))));
    }
    const fs::path sessions = scratch_.write("sessions.json", json::writeCompact(Value(std::move(records))));
    const fs::path csv = scratch_ / "export.csv";
    ASSERT_EQ(run(shellQuoted(PELLORA_CONVERT) + " --style csv -o " + shellQuoted(csv) + " " + shellQuoted(sessions)), 0)
        << readFileBytes(scratch_ / "log");

    const std::vector<std::vector<Cell>> rows = openedInCalc(csv);
    ASSERT_EQ(rows.size(), kFields.size() + 1) << readFileBytes(csv);
    EXPECT_EQ(rows[0][3].shown, "Title");
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        SCOPED_TRACE(kFields[i].text);
        ASSERT_GE(rows[i + 1].size(), 5u);
        for (const std::size_t column : {0, 1, 3, 4}) {  // session, window, title, address
            EXPECT_EQ(rows[i + 1][column].shown, kFields[i].inCalc) << "column " << column;
            EXPECT_FALSE(rows[i + 1][column].number) << "column " << column;
        }
    }
}

// The same fields unguarded are evaluated, so the reading above would see a formula.
TEST_F(CsvInLibreOfficeTest, UnguardedFieldsAreEvaluatedByCalc) {
    const fs::path csv = scratch_.write("raw.csv", "A,B,C\r\n\"=SUM(1,2)\",+1,-2\r\n");
    const std::vector<std::vector<Cell>> rows = openedInCalc(csv);
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(rows[1].size(), 3u);
    const std::vector<std::string> shown = {"3", "1", "-2"};
    for (std::size_t column = 0; column < shown.size(); ++column) {
        EXPECT_EQ(rows[1][column].shown, shown[column]);
        EXPECT_TRUE(rows[1][column].number);
    }
}

}  // namespace
}  // namespace pellora::exporting
