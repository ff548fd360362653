// SPDX-License-Identifier: MIT
// Other tab tools' files through pellora-convert, run for real: Session Buddy's JSON, text and
// CSV exports, Toby's and OneTab's, each listed, chosen from by number and name, left without
// duplicates and written in every style.
#include <algorithm>
#include <sstream>

#include <gtest/gtest.h>

#include "cli/convert_runner.h"
#include "formats/export_styles.h"
#include "support/mozlz4_file.h"

namespace {

namespace fs = std::filesystem;
using pellora::testing::Outcome;
using OtherToolsTest = pellora::testing::ConvertRunner;

// What one session must look like after import. `windows` is compared with the --list column, and
// the size of `addresses` doubles as the expected tab count. The addresses must stand in export
// order, because the text output is compared with them element by element.
struct Session {
    std::string name;
    std::size_t windows;
    std::vector<std::string> addresses;
};

// The order of `sessions` matters: the entry at index i must be the one that --list numbers i + 1
// and --session selects by that number.
struct ToolFile {
    const char* file;  // under tests/data/
    std::vector<Session> sessions;
};

// The fixtures follow each tool's published structure (tests/data/*/SOURCES.md).
std::vector<ToolFile> toolFiles() {
    // Shared by the rows below so that one browsing set is expected from several formats. No
    // address occurs twice within a row, so the deduplication test finds duplicates only by
    // passing the file twice.
    const std::string trains[] = {"https://www.example.org/timetables?from=Paris&to=Lyon",
                                  "https://www.example.org/seats/tgv", "https://www.example.org/luggage"};
    const std::string hotel = "https://hotel.example.net/lyon/parc", rfc = "https://www.rfc-editor.org/rfc/rfc4180";
    // Two windows with four tabs; together with `reading`, a file lists as 2 sessions, 3 windows
    // and 5 tabs.
    const Session trip{"Trip planning", 2, {trains[0], trains[1], trains[2], hotel}};
    const Session reading{"Reading", 1, {rfc}};
    return {
        {"session_buddy/export.json", {trip, reading}},
        {"session_buddy/backup.json", {{"Trip planning", 1, {trains[0], trains[1]}}, {"History 2025/03/15 18:05:00", 1, {hotel}}}},
        {"session_buddy/older-export.json",
         {{"2019/05/29 13:13:37", 1, {"https://news.example.com/", "https://docs.example.com/guide"}},
          {"Research", 1, {"https://en.wikipedia.org/wiki/Hypertext"}},
          {"2019/05/28 22:15:00", 1, {"https://www.example.org/"}}}},
        {"session_buddy/indented-title-url.txt", {trip, reading}},
        {"session_buddy/title-url-pairs.txt", {{"title-url-pairs", 1, {trains[0], trains[1], trains[2], hotel, rfc}}}},
        {"session_buddy/named-groups.txt",
         {{"named-groups", 2,
           {"https://en.wikipedia.org/wiki/German_Shepherd", "https://www.youtube.com/results?search_query=Golden+Retriever",
            "https://en.wikipedia.org/wiki/Siamese_cat", "https://www.google.com/search?q=British+Shorthair",
            "https://www.youtube.com/results?search_query=Ragdoll+kitten"}}}},
        {"session_buddy/export.csv", {trip, reading}},
        {"toby/version-3.json", {{"version-3", 2, {trains[0], trains[1], rfc}}}},
        {"toby/version-4.json", {{"Personal", 1, {trains[0], trains[1]}}, {"Work", 1, {rfc}}}},
        {"onetab/export.txt", {{"export", 2, {trains[0], trains[1], hotel, rfc, "https://en.wikipedia.org/wiki/Hypertext"}}}},
    };
}

// Reduces a text export to its addresses, keeping order and repeats. A line with "+++" or "==="
// anywhere in it is dropped, so a fixture address must contain neither; single "+" and "=" signs,
// as in the search addresses, pass.
std::vector<std::string> addressLines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line.find("+++") == std::string::npos && line.find("===") == std::string::npos)
            out.push_back(line);
    return out;
}

// Joins the addresses in session order and keeps repeats, since the deduplication test counts from
// the full total.
std::vector<std::string> addressesOf(const std::vector<Session>& sessions) {
    std::vector<std::string> all;
    for (const Session& session : sessions) all.insert(all.end(), session.addresses.begin(), session.addresses.end());
    return all;
}

TEST_F(OtherToolsTest, EachToolsFileIsListedAndWrittenInEveryStyle) {
    // The names hold local times: the fixtures' moments are read in UTC here.
    for (const ToolFile& tool : toolFiles()) {
        SCOPED_TRACE(tool.file);
        const fs::path file = fs::path(PELLORA_TEST_DATA_DIR) / tool.file;
        const Outcome listed = run({"--list", file}, "TZ=UTC");
        EXPECT_EQ(listed.status, 0) << listed.err;
        std::string rows = "number\tfile\tname\twindows\ttabs\n";
        std::size_t windows = 0, tabs = 0;
        for (std::size_t i = 0; i < tool.sessions.size(); ++i) {
            const Session& s = tool.sessions[i];
            // The number column starts at 1, and the path is repeated exactly as it was given on
            // the command line.
            rows += std::to_string(i + 1) + "\t" + file.string() + "\t" + s.name + "\t" + std::to_string(s.windows) + "\t" +
                    std::to_string(s.addresses.size()) + "\n";
            windows += s.windows;
            tabs += s.addresses.size();
        }
        const std::size_t count = tool.sessions.size();
        // The total row leaves the file column empty and puts the session count under the name:
        // toby/version-3.json ends in "total", "", "1 session", "2", "3", joined by tabs.
        rows += "total\t\t" + std::to_string(count) + (count == 1 ? " session\t" : " sessions\t") + std::to_string(windows) +
                "\t" + std::to_string(tabs) + "\n";
        EXPECT_EQ(listed.out, rows);

        for (const pellora::exporting::ExportStyleInfo& info : pellora::exporting::kExportStyles) {
            // No TZ is needed here: only addresses are looked for, not the names that hold times.
            const Outcome written = run({"--style", std::string(info.name), file});
            EXPECT_EQ(written.status, 0) << info.name << ": " << written.err;
            // The Firefox style comes out as a compressed mozLz4 file, so it has to be opened
            // before its text can be searched.
            const bool sealed = info.style == pellora::exporting::ExportStyle::Firefox;
            const pellora::Result<std::string> text =
                sealed ? pellora::testing::openMozLz4(written.out) : pellora::Result<std::string>(written.out);
            // Fatal because value() is read below; a failure here ends the whole test, including
            // the files still to come.
            ASSERT_TRUE(text.ok()) << info.name;
            for (const std::string& address : addressesOf(tool.sessions)) {
                // As each style may write it: "/" escaped once or, in the Pellora style's
                // windows text, twice over; "&" as an entity in bookmarks and Markdown.
                const auto replaced = [&](std::string_view from, std::string_view to) {
                    std::string out;
                    // Compares with the first character of `from` only, so `from` must be a single
                    // character, while `to` may have any length.
                    for (const char c : address) out += c == from[0] ? std::string(to) : std::string(1, c);
                    return out;
                };
                const std::string forms[] = {address, replaced("/", "\\/"), replaced("/", "\\\\\\/"), replaced("&", "&amp;")};
                EXPECT_TRUE(std::any_of(std::begin(forms), std::end(forms),
                                        [&](const std::string& form) { return text.value().find(form) != std::string::npos; }))
                    << info.name << " lacks " << address;
            }
        }
    }
}

TEST_F(OtherToolsTest, EachToolsSessionsAreChosenByNumberAndNameAndDeduplicated) {
    for (const ToolFile& tool : toolFiles()) {
        SCOPED_TRACE(tool.file);
        const fs::path file = fs::path(PELLORA_TEST_DATA_DIR) / tool.file;
        const Session& last = tool.sessions.back();
        // The session count is also the last session's number, so this checks the upper end of the
        // valid range.
        const std::string number = std::to_string(tool.sessions.size());
        const Outcome chosen = run({"--session", number, "--style", "text", file}, "TZ=UTC");
        EXPECT_EQ(chosen.status, 0) << chosen.err;
        EXPECT_EQ(addressLines(chosen.out), last.addresses);
        // Searches by the second half of the name, which shows that a part is enough: "Reading"
        // has 7 characters, 7 / 2 is 3, and "ding" is passed. UTC matters where that half is a
        // time, as in "03/15 18:05:00".
        const Outcome named = run({"--name", last.name.substr(last.name.size() / 2), "--style", "text", file}, "TZ=UTC");
        EXPECT_EQ(named.status, 0) << named.err;
        const std::vector<std::string> namedLines = addressLines(named.out);
        // A name part may match other sessions too, so the last session's addresses need only
        // appear as one unbroken run.
        EXPECT_TRUE(std::search(namedLines.begin(), namedLines.end(), last.addresses.begin(), last.addresses.end()) !=
                    namedLines.end());

        // The file twice in one drop: its second copy is all duplicates.
        const Outcome deduped = run({"--dedupe", "--style", "text", file, file});
        EXPECT_EQ(deduped.status, 0) << deduped.err;
        std::vector<std::string> expected = addressesOf(tool.sessions);
        std::vector<std::string> unique;
        // A linear search rather than a set, because the first occurrence of each address must
        // keep its place for the ordered comparison below.
        for (const std::string& address : expected)
            if (std::find(unique.begin(), unique.end(), address) == unique.end()) unique.push_back(address);
        EXPECT_EQ(addressLines(deduped.out), unique);
        // Both copies are read, so twice the file's tabs go in and the unique ones stay: five
        // distinct addresses give 2 * 5 - 5 = 5 left out.
        const std::size_t leftOut = 2 * expected.size() - unique.size();
        // Compared whole, so any further message on standard error fails the test.
        EXPECT_EQ(deduped.err, "pellora-convert: left out " + std::to_string(leftOut) + " duplicate tab" +
                                   (leftOut == 1 ? "" : "s") + "\n");
    }
}

}  // namespace
