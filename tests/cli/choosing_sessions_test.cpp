// SPDX-License-Identifier: MIT
// pellora-convert's --list, --session, --name, --dedupe and standard input, run for real.
#include <sstream>

#include <gtest/gtest.h>

#include "cli/convert_runner.h"
#include "formats/export_styles.h"
#include "formats/property_list/property_list_importer.h"
#include "import/import_test_support.h"
#include "support/mozlz4_file.h"

namespace {

namespace fs = std::filesystem;
using pellora::testing::Outcome;
using ChoosingSessionsTest = pellora::testing::ConvertRunner;

// A sessions document: each session a name and windows of addresses.
std::string sessionsDocument(const std::vector<std::pair<std::string, std::vector<std::vector<std::string>>>>& sessions) {
    // Names are spliced in as raw JSON, so a caller passes the quotes and escapes itself;
    // addresses are wrapped in quotes but not escaped. {{"\"D\"", {{"d1"}}}} gives
    // {"sessions":[{"name":"D","windows":[{"tabs":[{"title":"T","url":"d1"}]}]}]}.
    std::string out = R"({"sessions":[)";
    for (std::size_t s = 0; s < sessions.size(); ++s) {
        // The std::string in the middle is what makes this a string concatenation: the separator
        // and the literal alone are plain pointers, which cannot be added.
        out += (s ? "," : "") + std::string(R"({"name":)") + sessions[s].first + R"(,"windows":[)";
        for (std::size_t w = 0; w < sessions[s].second.size(); ++w) {
            out += w ? ",{\"tabs\":[" : "{\"tabs\":[";
            // Each tab gets the title T, which is why the Markdown expectations further down read
            // "[T](b1)".
            for (std::size_t t = 0; t < sessions[s].second[w].size(); ++t)
                out += (t ? "," : "") + std::string(R"({"title":"T","url":")") + sessions[s].second[w][t] + "\"}";
            out += "]}";
        }
        out += "]}";
    }
    return out + "]}";
}

// The text style's address lines, without the separators.
std::vector<std::string> addressLines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    // Only lines ended by a newline are seen: text after the last one would be dropped without
    // notice.
    for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = text.substr(at, end - at);
        // A line goes if it holds "+++" or "===" anywhere, not just when it is made of them, so
        // test addresses must not contain either.
        if (!line.empty() && line.find("+++") == std::string::npos && line.find("===") == std::string::npos)
            out.push_back(line);
    }
    return out;
}

// Columns on a terminal, for the text of this test: CJK characters take two.
std::size_t terminalColumns(const std::string& line) {
    std::size_t columns = 0;
    for (const char c : line) {
        // char may be signed, and then a UTF-8 lead byte would be negative and fail the range
        // check below.
        const auto byte = static_cast<unsigned char>(c);
        // UTF-8 continuation bytes (10xxxxxx) add no column; each character is counted once, at
        // its lead byte.
        if ((byte & 0xC0) == 0x80) continue;
        // Lead bytes E3 to E9 cover U+3000 to U+9FFF, which holds the kana and kanji used here.
        // The ellipsis U+2026 starts with E2 and counts as one, so "xxxxxxxxxx東京…" is 10 + 4 + 1 =
        // 15 columns.
        columns += byte >= 0xE3 && byte <= 0xE9 ? 2 : 1;
    }
    return columns;
}

TEST_F(ChoosingSessionsTest, ListsSessionsAsTabSeparatedRowsWhenNotOnATerminal) {
    // The second name reaches the JSON parser as escapes and decodes to a real tab, a real newline
    // and one backslash; the session has no windows at all.
    const fs::path a = write("a.json", sessionsDocument({{"\"Work\"", {{"u1", "u2"}, {"u3"}}}, {"\"Tab\\there\\nnext\\\\\"", {}}}));
    const fs::path b = write("b.json", sessionsDocument({{"\"Café\"", {{"u4"}}}}));
    const Outcome listed = run({"--list", a, b});
    EXPECT_EQ(listed.status, 0) << listed.err;
    // Numbers run on across files, so b.json's only session is 3. The tab, newline and backslash
    // in a name come out escaped, which keeps each session on one row of five fields. The total
    // row leaves the file field empty and adds up 2 + 0 + 1 windows and 3 + 0 + 1 tabs.
    EXPECT_EQ(listed.out, "number\tfile\tname\twindows\ttabs\n"
                          "1\t" + a.string() + "\tWork\t2\t3\n"
                          "2\t" + a.string() + "\tTab\\there\\nnext\\\\\t0\t0\n"
                          "3\t" + b.string() + "\tCafé\t1\t1\n"
                          "total\t\t3 sessions\t3\t4\n");
    // Refusals as for a conversion: a failing file is reported, the rest listed, exit 1.
    const Outcome partly = run({"--list", a, write("bad.json", "{")});
    EXPECT_EQ(partly.status, 1);
    EXPECT_NE(partly.err.find("bad.json"), std::string::npos);
    // Both sessions counted here come from a.json; the broken file adds none.
    EXPECT_NE(partly.out.find("total\t\t2 sessions"), std::string::npos);
}

TEST_F(ChoosingSessionsTest, ListsAlignedColumnsCutToATerminalsWidth) {
    // One short name and one far too long for 60 columns, both with double-width characters, so
    // that padding or cutting by bytes or by characters instead of columns would show.
    const fs::path file = write("t.json", sessionsDocument({{"\"短い\"", {{"u"}}},
                                                            {"\"" + std::string(10, 'x') + "東京東京東京東京東京東京東京東京\"", {{"v", "w"}}}}));
    const auto [status, screen] = pellora::testing::runOnTerminal({"--list", file}, 60);
    ASSERT_EQ(status, 0) << screen;

    std::vector<std::string> lines;
    // A terminal by default passes a newline on as CR LF, so the screen is split there and not at
    // the bare newline.
    for (std::size_t at = 0, end; (end = screen.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(screen.substr(at, end - at));
    // Fatal on a mismatch, because the checks below index the heading, the two rows and the total
    // line directly.
    ASSERT_EQ(lines.size(), 4u) << screen;
    EXPECT_EQ(lines[0].find("#  File"), 0u) << lines[0];
    EXPECT_NE(lines[1].find("短い"), std::string::npos);
    // The long name is cut with an ellipsis after whole characters; the counts stay aligned.
    EXPECT_NE(lines[2].find("xxxxxxxxxx東京\u2026 "), std::string::npos) << lines[2];
    // "Tabs" must be the very end of the heading line, with no padding after it; the rows then end
    // in their tab counts, 1 and 2, under its last letter.
    EXPECT_EQ(lines[0].size() - lines[0].rfind("Tabs"), 4u);
    EXPECT_EQ(lines[1].back(), '1');
    EXPECT_EQ(lines[2].back(), '2');
    // Measured in columns, as a kanji takes three bytes but two columns. The total line is
    // compared whole below, so it is left out here.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_LE(terminalColumns(lines[i]), 60u) << lines[i];
    EXPECT_EQ(lines[3], "2 sessions, 2 windows, 3 tabs");
}

// Control characters in a name never reach the terminal: C0 (tab too, in a table), DEL and
// C1, which an 8-bit terminal takes as ESC [.
TEST_F(ChoosingSessionsTest, ListsControlCharactersOnATerminalAsSpaces) {
    const fs::path file = write("c.json", sessionsDocument({{R"("A\u001b]0;t\u0007B\u009b2JC\u007fD\tE")", {{"u"}}}}));
    const auto [status, screen] = pellora::testing::runOnTerminal({"--list", file});
    ASSERT_EQ(status, 0) << screen;
    EXPECT_NE(screen.find("A ]0;t B 2JC D E"), std::string::npos) << screen;
    // The whole screen is searched, not just the name, so the listing's own layout may not use
    // tabs or escape sequences either.
    EXPECT_EQ(screen.find_first_of("\x1B\x07\x7F\t"), std::string::npos) << screen;
    // U+009B is the two bytes C2 9B in UTF-8; they are looked for as a pair because 9B alone can
    // be part of an ordinary character.
    EXPECT_EQ(screen.find("\xC2\x9B"), std::string::npos) << screen;
}

// A session without a usable name is listed as the exports head it, "Session N" (N its
// number in the drop), and is chosen by that name.
TEST_F(ChoosingSessionsTest, ASessionWithoutANameGoesByItsHeading) {
    // Another input form: a bare array of records whose windows are JSON inside a string. The
    // third name is a space and a tab, which counts as no name just as the empty one does.
    const fs::path a = write("a.json", R"([{"name":"Work","windows":"[]"},{"name":"","windows":"[]"},{"name":" \t","windows":"[]"}])");
    const fs::path b = write("b.json", sessionsDocument({{"\"\"", {{"b1"}}}}));
    const Outcome listed = run({"--list", a, b});
    EXPECT_EQ(listed.status, 0) << listed.err;
    // The N in a heading is the number in the whole drop: the first session of b.json is "Session
    // 4", not "Session 1".
    EXPECT_EQ(listed.out, "number\tfile\tname\twindows\ttabs\n"
                          "1\t" + a.string() + "\tWork\t0\t0\n"
                          "2\t" + a.string() + "\tSession 2\t0\t0\n"
                          "3\t" + a.string() + "\tSession 3\t0\t0\n"
                          "4\t" + b.string() + "\tSession 4\t1\t1\n"
                          "total\t\t4 sessions\t1\t1\n");
    // What the markdown export calls each session is what --list showed.
    const Outcome markdown = run({"--style", "markdown", a, b});
    for (const char* heading : {"# Work\n", "# Session 2\n", "# Session 3\n", "# Session 4\n"})
        EXPECT_NE(markdown.out.find(heading), std::string::npos) << heading << " in " << markdown.out;
    // A chosen session keeps that number in every style that names sessions, whatever its
    // place in the export; so does one that --dedupe leaves behind a session it left out.
    const fs::path c = write("c.json", sessionsDocument({{"\"\"", {{"x"}}}, {"\"\"", {{"x"}}}, {"\"\"", {{"y"}}}}));
    // In the --dedupe case, c.json's sessions hold x, x and y, all unnamed. The second loses its
    // only tab and goes, and the third must still be "Session 3" although it is now second in the
    // export.
    const struct {
        std::vector<std::string> args;
        const char* markdown;  // the whole export in the Markdown style
        const char* named;     // what the other styles hold
    } chosen[] = {
        {{"--session", "4", a.string(), b.string()}, "# Session 4\n\n## 1 tab\n\n- [T](b1)\n", "Session 4"},
        {{"--name", "session 4", a.string(), b.string()}, "# Session 4\n\n## 1 tab\n\n- [T](b1)\n", "Session 4"},
        {{"--dedupe", c.string()},
         "# Session 1\n\n## 1 tab\n\n- [T](x)\n\n# Session 3\n\n## 1 tab\n\n- [T](y)\n", "Session 3"},
    };
    for (const auto& choice : chosen) {
        SCOPED_TRACE(::testing::PrintToString(choice.args));
        std::vector<std::string> args = choice.args;
        // The style goes in front so that its value sits at args[1], where the loop below swaps in
        // the other styles.
        args.insert(args.begin(), {"--style", "markdown"});
        EXPECT_EQ(run(args).out, choice.markdown);
        for (const char* style : {"bookmarks", "csv"}) {
            args[1] = style;
            const Outcome styled = run(args);
            EXPECT_NE(styled.out.find(choice.named), std::string::npos) << style << ": " << styled.out;
            // Catches renumbering by place: the third case would then call its last session
            // "Session 2". In the other two cases that name belongs to a session that was not
            // chosen.
            EXPECT_EQ(styled.out.find("Session 2"), std::string::npos) << style << ": " << styled.out;
        }
    }

    struct Case {
        const char* name;
        std::vector<std::string> kept;  // the numbers of the sessions listed
    };
    // A name matches as a part of the heading and in any case, so "Session" finds all three
    // unnamed sessions. "Session 1" finds nothing, as the first session goes by "Work" alone.
    const Case cases[] = {
        {"session 3", {"3"}},
        {"SESSION 4", {"4"}},
        {"Session", {"2", "3", "4"}},
        {"Session 1", {}},  // the first has a name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome r = run({"--list", "--name", c.name, a, b});
        EXPECT_EQ(r.status, c.kept.empty() ? 1 : 0) << r.err;
        std::vector<std::string> numbers;
        std::istringstream lines(r.out);
        // Rows are told by their leading digit, which passes over the "number" heading and the
        // "total" line; the number is what stands before the first tab.
        for (std::string line; std::getline(lines, line);)
            if (!line.empty() && line[0] >= '0' && line[0] <= '9') numbers.push_back(line.substr(0, line.find('\t')));
        EXPECT_EQ(numbers, c.kept) << r.out;
    }
}

// A list that cannot be written is an output failure, whether or not every file imported.
TEST_F(ChoosingSessionsTest, AListThatCannotBeWrittenExitsWithStatusThree) {
    const fs::path a = write("a.json", sessionsDocument({{"\"Work\"", {{"w1"}}}}));
    const fs::path bad = write("bad.json", "{");
    // The second set also has a file that fails to import, which alone would give status 1; the
    // failed output must win with 3.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--list", a}, {"--list", a, bad}}) {
        // Linux's /dev/full accepts being opened but fails each write with "No space left on
        // device".
        const Outcome r = run(args, "", ">/dev/full");
        EXPECT_EQ(r.status, 3) << ::testing::PrintToString(args) << ": " << r.err;
        // Only the end is compared, since the import error for bad.json may stand before it.
        EXPECT_TRUE(r.err.ends_with("pellora-convert: standard output: No space left on device\n")) << r.err;
    }
}

TEST_F(ChoosingSessionsTest, ChoicesKeepMatchingSessionsInEveryStyle) {
    // Numbering for the cases below: Work, Holiday ÉTÉ and Other are 1 to 3, and b.json's two
    // sessions are 4 and 5.
    const fs::path a = write("a.json", sessionsDocument({{"\"Work\"", {{"w1"}}}, {"\"Holiday ÉTÉ\"", {{"h1"}}},
                                                        {"\"Other\"", {{"o1"}}}}));
    const fs::path b = write("b.json", sessionsDocument({{"\"work again\"", {{"w2"}}}, {"\"Seven\"", {{"n1"}}}}));
    struct Case {
        std::vector<std::string> choices;
        std::vector<std::string> kept;
    };
    // Several choices add up: a session is kept if one of them matches it, once even where ranges
    // overlap, and in the order of the drop. With "--name other --session 1", w1 therefore comes
    // before o1 although its option was given last.
    const Case cases[] = {
        {{}, {"w1", "h1", "o1", "w2", "n1"}},
        {{"--session", "1"}, {"w1"}},
        {{"--session", "5"}, {"n1"}},                                   // the last, across files
        {{"--session", "2-4"}, {"h1", "o1", "w2"}},
        {{"--session", "1-2", "--session", "2-3"}, {"w1", "h1", "o1"}},  // overlapping
        {{"--name", "WORK"}, {"w1", "w2"}},
        {{"--name", "été"}, {"h1"}},                                    // non-ASCII in another case
        {{"--name", "other", "--session", "1"}, {"w1", "o1"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.choices;
        args.insert(args.end(), {"--style", "text", a, b});
        const Outcome r = run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(addressLines(r.out), c.kept) << ::testing::PrintToString(c.choices);
        // The text style has just proved the order; here each style is checked for which addresses
        // it holds, left-out ones included.
        for (const pellora::exporting::ExportStyleInfo& info : pellora::exporting::kExportStyles) {
            const std::string style(info.name);
            std::vector<std::string> styled = c.choices;
            styled.insert(styled.end(), {"--style", style, a, b});
            const Outcome s = run(styled);
            EXPECT_EQ(s.status, 0) << style;
            // The Firefox style is a compressed mozLz4 file, so it is unpacked first: a search of
            // the packed bytes would prove nothing about an address.
            const bool sealed = info.style == pellora::exporting::ExportStyle::Firefox;
            const pellora::Result<std::string> text = sealed ? pellora::testing::openMozLz4(s.out) : pellora::Result<std::string>(s.out);
            ASSERT_TRUE(text.ok()) << style << ": " << text.reason();
            for (const std::string address : {"w1", "h1", "o1", "w2", "n1"}) {
                const bool kept = std::find(c.kept.begin(), c.kept.end(), address) != c.kept.end();
                EXPECT_EQ(text.value().find(address) != std::string::npos, kept) << style << " " << address;
            }
        }
    }
}

TEST_F(ChoosingSessionsTest, AChoiceThatMatchesNothingWritesNothing) {
    const fs::path a = write("a.json", sessionsDocument({{"\"Work\"", {{"w1"}}}}));
    const fs::path target = folder_ / "out.json";
    // In the last choice "work" does match, but "3-9" does not: each option has to match
    // something, or the whole run is refused.
    for (const std::vector<std::string>& choice :
         {std::vector<std::string>{"--session", "2"}, {"--name", "wrok"}, {"--name", "work", "--session", "3-9"}}) {
        std::vector<std::string> args = choice;
        args.insert(args.end(), {"-o", target, a});
        const Outcome r = run(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("matches no session"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(target));
        // Counting the folder's entries also catches a temporary file left behind under another
        // name, which the check on the target would miss.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 3) << "a.json, stdout, stderr only";
    }
    // A malformed choice is a usage error with status 2, unlike a well-formed one that matches
    // nothing: numbers start at 1 and a range may not run backwards.
    EXPECT_EQ(run({"--session", "0", a}).status, 2);
    EXPECT_EQ(run({"--session", "3-1", a}).status, 2);
}

TEST_F(ChoosingSessionsTest, DedupeLeavesOutRepeatedAddressesAcrossFilesAndCountsThem) {
    // Of eight tabs four stay. Left out are the second x in One's first window, the y in its
    // second window, the x in Two and the y in Three. Addresses are compared with case, so Y is
    // not a duplicate of y.
    const fs::path a = write("a.json", sessionsDocument({{"\"One\"", {{"x", "y", "x"}, {"y"}}}, {"\"Two\"", {{"x"}}}}));
    const fs::path b = write("b.json", sessionsDocument({{"\"Three\"", {{"z", "Y", "y"}}}}));
    const Outcome r = run({"--dedupe", "--style", "text", a, b});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(addressLines(r.out), (std::vector<std::string>{"x", "y", "z", "Y"}));
    EXPECT_EQ(r.err, "pellora-convert: left out 4 duplicate tabs\n");
    const Outcome listed = run({"--dedupe", "--list", a, b});
    // One's second window and the whole of Two are left empty and disappear from the counts, yet
    // Three keeps its number 3.
    EXPECT_EQ(listed.out, "number\tfile\tname\twindows\ttabs\n"
                          "1\t" + a.string() + "\tOne\t1\t2\n"
                          "3\t" + b.string() + "\tThree\t1\t2\n"
                          "total\t\t2 sessions\t2\t4\n");
    // The built window's "N tabs" title follows what is left.
    const Outcome pellora = run({"--dedupe", a});
    // The default style stores windows as JSON inside a string, hence the escaped quotes. One's
    // first window had three tabs and keeps x and y.
    EXPECT_NE(pellora.out.find(R"(\"title\":\"2 tabs\")"), std::string::npos) << pellora.out;
}

// A session the choice leaves out adds no address: its tabs are no duplicates of anything.
TEST_F(ChoosingSessionsTest, DedupeSeesOnlyTheChosenSessions) {
    const fs::path a = write("a.json", sessionsDocument({{"\"One\"", {{"x"}}}, {"\"Two\"", {{"x", "y"}}}, {"\"Three\"", {{"y", "z"}}}}));
    // Choosing comes before deduplication: Two keeps its x because One, which also has it, is not
    // chosen. Only the y in Three repeats an address, so one tab is left out.
    const Outcome r = run({"--dedupe", "--session", "2-3", "--style", "text", a});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(addressLines(r.out), (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(r.err, "pellora-convert: left out 1 duplicate tab\n");
    // "t" is found in Two and Three but not in One, so a choice by name must give the same result
    // as the range above.
    const Outcome named = run({"--dedupe", "--name", "t", "--style", "text", a});
    EXPECT_EQ(addressLines(named.out), (std::vector<std::string>{"x", "y", "z"})) << named.err;
}

TEST_F(ChoosingSessionsTest, StandardInputIsReadOnceAndToldByItsContent) {
    using namespace pellora::import;
    using namespace pellora::import::testing;
    const std::string records = R"([{"name":"N","windows":"[]"}])";
    const std::string document = sessionsDocument({{"\"D\"", {{"d1"}}}});
    // A third form: sessions keyed by number, their windows keyed by an id, each a list of bare
    // addresses. It is wrapped below in a property list, under the extension's state key.
    const std::string index = R"({"1":{"name":"P","windows":{"w":["p1"]}}})";
    const PlistNode root = plistDict({{std::string(extensionBundleIdentifier()) + ".state",
                                       plistDict({{"sessionData", plistText(storedJson(index))}})}});
    struct Case {
        const char* what;
        std::string bytes;
        std::string address;
    };
    // The records case has an empty address because its session has no tabs; the loop then checks
    // its listing alone.
    const Case cases[] = {
        {"records", records, ""},
        {"sessions document", document, "d1"},
        {"XML property list", plistBytes(root, PlistFormat::Xml), "p1"},
        {"binary property list", plistBytes(root, PlistFormat::Binary), "p1"},
    };
    for (const Case& c : cases) {
        // Each case is written to the same name without an extension, so nothing but the bytes can
        // tell the formats apart.
        const fs::path input = write("input", c.bytes);
        const Outcome r = run({"--list", "-"}, "", "", input);
        EXPECT_EQ(r.status, 0) << c.what << ": " << r.err;
        EXPECT_NE(r.out.find("\tstandard input\t"), std::string::npos) << c.what;
        if (!c.address.empty()) {
            EXPECT_EQ(addressLines(run({"--style", "text", "-"}, "", "", input).out),
                      std::vector<std::string>{c.address}) << c.what;
        }
    }
    const fs::path input = write("input", records);
    // Standard input can be read just once, so naming it twice is a usage error; a single "-" may
    // stand among ordinary files, as the next run shows.
    EXPECT_EQ(run({"-", "-"}, "", "", input).status, 2);
    const Outcome mixed = run({"--list", write("first.json", document), "-"}, "", "", input);
    EXPECT_EQ(mixed.status, 0) << mixed.err;
    EXPECT_NE(mixed.out.find("total\t\t2 sessions"), std::string::npos) << mixed.out;
}

// A Firefox session store: what it keeps of closed windows, tabs and groups, and its saved
// groups, are sessions only with --closed, and the choices and --dedupe apply to those
// sessions as to any other.
TEST_F(ChoosingSessionsTest, ClosedReadsAFirefoxFilesClosedWindowsAndTabs) {
    const auto tab = [](const std::string& url) { return R"({"entries":[{"url":"about:)" + url + R"("}]})"; };
    // The open window has tabs a and b, its closed tabs are a and c, one closed window has d and a
    // saved group has e. Closed and saved tabs sit inside a "state" object, while a closed window
    // lists its tabs directly.
    const std::string json = R"({"windows":[{"selected":1,"tabs":[)" + tab("a") + "," + tab("b") +
                             R"(],"_closedTabs":[{"state":)" + tab("a") + R"(},{"state":)" + tab("c") + "}]}],"
                             R"("_closedWindows":[{"tabs":[)" + tab("d") + "]}],"
                             R"("savedGroups":[{"id":"s","name":"Saved","tabs":[{"state":)" + tab("e") + "}]}]}";
    // The extension is not at the end of this file name, yet the session is to be called just
    // "upgrade", without ".jsonlz4" and the digits after it.
    const fs::path file = write("upgrade.jsonlz4-20261201", pellora::testing::mozLz4File(json));
    const Outcome open = run({"--list", file});
    EXPECT_EQ(open.status, 0) << open.err;
    EXPECT_EQ(open.out, "number\tfile\tname\twindows\ttabs\n"
                        "1\t" + file.string() + "\tupgrade\t1\t2\n"
                        "total\t\t1 session\t1\t2\n");
    const Outcome closed = run({"--closed", "--list", file});
    EXPECT_EQ(closed.status, 0) << closed.err;
    // The closed groups are listed even with nothing in them, so the saved groups are number 5.
    // The totals are 1 + 1 + 1 + 0 + 1 windows and 2 + 1 + 2 + 0 + 1 tabs.
    EXPECT_EQ(closed.out, "number\tfile\tname\twindows\ttabs\n"
                          "1\t" + file.string() + "\tupgrade\t1\t2\n"
                          "2\t" + file.string() + "\tupgrade (closed windows)\t1\t1\n"
                          "3\t" + file.string() + "\tupgrade (closed tabs)\t1\t2\n"
                          "4\t" + file.string() + "\tupgrade (closed groups)\t0\t0\n"
                          "5\t" + file.string() + "\tupgrade (saved groups)\t1\t1\n"
                          "total\t\t5 sessions\t4\t6\n");
    // Sessions 1 and 3 hold a, b and a, c; the second about:a is the one duplicate.
    const Outcome chosen = run({"--closed", "--dedupe", "--session", "1", "--session", "3", "--style", "text", file});
    EXPECT_EQ(chosen.status, 0) << chosen.err;
    EXPECT_EQ(addressLines(chosen.out), (std::vector<std::string>{"about:a", "about:b", "about:c"}));
    EXPECT_EQ(chosen.err, "pellora-convert: left out 1 duplicate tab\n");
    const Outcome fromInput = run({"--closed", "--session", "3", "--list", "-"}, "", "", file);
    EXPECT_EQ(fromInput.status, 0) << fromInput.err;
    // With no file name to go by, the session's name is built on "standard input". Both closed
    // tabs count, as --dedupe is not given here.
    EXPECT_NE(fromInput.out.find("\tstandard input (closed tabs)\t1\t2\n"), std::string::npos) << fromInput.out;
}

}  // namespace
