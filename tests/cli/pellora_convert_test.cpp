// SPDX-License-Identifier: MIT
// Runs the real pellora-convert binary.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <poll.h>

#include <csignal>

#include <gtest/gtest.h>

#include "cli/convert_runner.h"
#include "cli/progress_line.h"
#include "export/export_writer.h"
#include "formats/export_styles.h"
#include "formats/input_shapes.h"
#include "formats/property_list/property_list_importer.h"
#include "import/import_test_support.h"
#include "import/session_normaliser.h"
#include "platform/json_reader.h"
#include "platform/json_writer.h"
#include "support/json_fixtures.h"
#include "support/session_fixtures.h"

namespace {

namespace fs = std::filesystem;

using PelloraConvertTest = pellora::testing::ConvertRunner;
using pellora::testing::Outcome;

constexpr const char* kRecords =
    R"([{"name":"A","notes":"","windows":"[{\"uuid\":\"U\",\"title\":\"1 tab\",\"tabs\":[{\"title\":\"t\",\"url\":\"https:\\\/\\\/a.org\\\/x\",\"isPrivate\":false,\"isPinned\":false,\"isActive\":false}]}]"}])";

TEST_F(PelloraConvertTest, ConvertsNativeRecordsInEveryStyle) {
    const fs::path file = write("s.json", kRecords);
    Outcome pellora = run({file});
    EXPECT_EQ(pellora.status, 0) << pellora.err;
    EXPECT_EQ(pellora.out, kRecords);
    EXPECT_EQ(run({"--style", "pellora", file}).out, kRecords);

    Outcome readable = run({"--style", "json", file});
    EXPECT_EQ(readable.status, 0);
    EXPECT_NE(readable.out.find("\"url\" : \"https://a.org/x\""), std::string::npos) << readable.out;
    EXPECT_EQ(readable.out.find("\\/"), std::string::npos);

    Outcome text = run({"--style", "text", file});
    EXPECT_EQ(text.status, 0);
    EXPECT_EQ(text.out, "+++++++ Session +++++++\n===== Window =====\nhttps://a.org/x\n\n\n\n\n");
}

// A binary export goes to a file or a pipe whole; a terminal is refused before any input
// is read, as it would only be garbled.
TEST_F(PelloraConvertTest, AFirefoxSessionGoesToAFileOrAPipeButNotToATerminal) {
    const fs::path file = write("s.json", kRecords);
    const std::string expected = pellora::exporting::renderExportText(
        pellora::exporting::ExportStyle::Firefox, *pellora::json::parse(kRecords).value().asArray());
    ASSERT_TRUE(expected.starts_with(std::string_view("mozLz40\0", 8)));
    const fs::path target = folder_ / "sessionstore.jsonlz4";
    Outcome toFile = run({"--style", "firefox", "-o", target, file});
    EXPECT_EQ(toFile.status, 0) << toFile.err;
    EXPECT_TRUE(pellora::testing::readFileBytes(target) == expected);
    Outcome piped = run({"--style", "firefox", file});
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_TRUE(piped.out == expected);

    for (const std::string output : {"-", "/dev/stdout"}) {
        // Standard input is the terminal too: a run that read it would wait for typing.
        const pellora::testing::TerminalOutcome shown =
            pellora::testing::runOnTerminal({"--style", "firefox", "-o", output, "-"});
        EXPECT_EQ(shown.status, 2) << output;
        EXPECT_EQ(shown.screen,
                  "pellora-convert: the firefox style is binary and standard output is a terminal: name a file "
                  "with -o, or redirect standard output\r\n")
            << output;
    }
    const pellora::testing::TerminalOutcome listed = pellora::testing::runOnTerminal({"--style", "firefox", "--list", file});
    EXPECT_EQ(listed.status, 0) << listed.screen;
}

TEST_F(PelloraConvertTest, ImportsFilesInOrderAsOneDrop) {
    const fs::path a = write("a.json", R"([{"name":"A"}])");
    const fs::path b = write("b.txt", R"([{"name":"B"},{"name":"C"}])");
    Outcome both = run({b, a});
    EXPECT_EQ(both.status, 0);
    EXPECT_EQ(both.out, R"([{"name":"B"},{"name":"C"},{"name":"A"}])");
}

TEST_F(PelloraConvertTest, FailedFilesAreReportedAndTheRestStillExported) {
    const fs::path good = write("good.json", R"([{"name":"A"}])");
    const fs::path partial = write("partial.json", R"([{"name":"P"},{"notes":""}])");
    const fs::path latin1 = write("latin1.json", "caf\xE9");
    Outcome r = run({good, partial, latin1});
    EXPECT_EQ(r.status, 1);
    // A failing file keeps what it delivered before it failed.
    EXPECT_EQ(r.out, R"([{"name":"A"},{"name":"P"}])");
    EXPECT_EQ(r.err, "pellora-convert: " + partial.string() + ": record 2 has no \"name\"\n" +
                         "pellora-convert: " + latin1.string() + ": not valid UTF-8 text\n");
}

TEST_F(PelloraConvertTest, WritesNothingWhenNothingImportedOrStrictAndSomethingFailed) {
    const fs::path good = write("good.json", R"([{"name":"A"}])");
    const fs::path bad = write("bad.json", R"([{"notes":""}])");
    const fs::path target = write("out.txt", "old");
    struct Case {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{"--output", target, bad}, 1},
        {{"--output", target, (folder_ / "missing.json").string()}, 1},
        {{"--strict", "--output", target, good, bad}, 1},
    };
    for (const Case& c : cases) {
        Outcome r = run(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(pellora::testing::readFileBytes(target), "old");
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(run({"--strict", bad}).out, "");
}

TEST_F(PelloraConvertTest, WritesTheOutputFileAtomicallyOrFailsWithStatusThree) {
    const fs::path good = write("good.json", R"([{"name":"A"}])");
    const fs::path target = write("out.txt", "old");
    Outcome written = run({"-o", target, good});
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(pellora::testing::readFileBytes(target), R"([{"name":"A"}])");
    EXPECT_EQ(run({"--output", "-", good}).out, R"([{"name":"A"}])");

    fs::create_directories(folder_ / "a-folder");
    // The message names what is at fault: the folder the file would be made in, or the target.
    const struct {
        fs::path output;
        std::string err;
    } failures[] = {
        {folder_ / "missing" / "out.txt", (folder_ / "missing").string() + ": No such file or directory"},
        {folder_ / "a-folder", (folder_ / "a-folder").string() + ": Is a directory"},
    };
    for (const auto& bad : failures) {
        Outcome r = run({"--output", bad.output, good});
        EXPECT_EQ(r.status, 3) << bad.output;
        EXPECT_EQ(r.err, "pellora-convert: " + bad.err + "\n");
    }
    EXPECT_EQ(pellora::testing::readFileBytes(target), R"([{"name":"A"}])");
}

// Standard input that cannot be read fails like a file (1); a list that cannot be printed
// is an output that failed (3).
TEST_F(PelloraConvertTest, UnreadableStandardInputAndAnUnprintableListTakeTheirStatus) {
    const fs::path good = write("good.json", R"([{"name":"A"}])");
    fs::create_directories(folder_ / "a-folder");
    const Outcome folderInput = run({good, "-"}, "", "", (folder_ / "a-folder").string());
    EXPECT_EQ(folderInput.status, 1);
    EXPECT_EQ(folderInput.err, "pellora-convert: standard input: Is a directory\n");
    EXPECT_EQ(folderInput.out, R"([{"name":"A"}])");
    const Outcome full = run({"--list", good}, "", ">/dev/full");
    EXPECT_EQ(full.status, 3);
    EXPECT_EQ(full.err, "pellora-convert: standard output: No space left on device\n");
}

// Standard input's copy and standard output's spool go to $TMPDIR when it is a folder that
// may be written, else to /tmp. A folder that cannot take them is named, with what became of
// $TMPDIR, and what needed it fails: standard input as a file that failed (the other files
// are still converted), the spool as an output that failed. A folder fills up here through
// the file size limit (ulimit -f, in blocks of 512 or 1024 bytes, with SIGXFSZ ignored).
TEST_F(PelloraConvertTest, ScratchFilesGoToTmpdirOrTmpAndAFolderThatFailsIsNamed) {
    const fs::path good = write("good.json", R"([{"name":"A"}])");
    // Larger than the 256 KiB that standard output's spool keeps in memory.
    const std::string large = R"([{"name":"B","pad":")" + std::string(300 << 10, 'x') + "\"}]";
    const fs::path input = write("input.json", large);
    const fs::path plainFile = write("plain", "");
    fs::create_directories(folder_ / "locked");
    fs::permissions(folder_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    const std::string both = R"([{"name":"A"},)" + large.substr(1);
    const struct {
        std::string tmpdir;
        std::string named;  // how a failure names the folder
    } cases[] = {
        {"", "/tmp ($TMPDIR not set)"},
        {folder_.string(), "$TMPDIR (" + folder_.string() + ")"},
        {(folder_ / "missing").string(), "/tmp ($TMPDIR " + (folder_ / "missing").string() + ": No such file or directory)"},
        {plainFile.string(), "/tmp ($TMPDIR " + plainFile.string() + ": Not a directory)"},
        {(folder_ / "locked").string(), "/tmp ($TMPDIR " + (folder_ / "locked").string() + ": Permission denied)"},
    };
    constexpr const char* kFull = "trap '' XFSZ; ulimit -f 100; ";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tmpdir);
        if (c.named.find("Permission denied") != std::string::npos && ::geteuid() == 0) continue;  // root writes anywhere
        const std::string tmpdir = "TMPDIR=" + pellora::testing::shellQuoted(c.tmpdir);
        const Outcome r = run({good, "-"}, tmpdir, "", input);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(r.out == both) << r.out.size() << " bytes";
        const Outcome full = run({good, "-"}, kFull + tmpdir, "", input);
        EXPECT_EQ(full.status, 1);
        EXPECT_EQ(full.err, "pellora-convert: standard input: cannot hold a copy in " + c.named + ": File too large\n");
        EXPECT_EQ(full.out, R"([{"name":"A"}])");
        const Outcome spooled = run({input}, kFull + tmpdir);
        EXPECT_EQ(spooled.status, 3);
        EXPECT_EQ(spooled.err, "pellora-convert: standard output: cannot hold the export in " + c.named + ": File too large\n");
        EXPECT_EQ(spooled.out.size(), 0u);
    }
    fs::permissions(folder_ / "locked", fs::perms::owner_all);
}

// Text from a file name, a choice or an option can hold control characters; no message
// passes them on, however standard error is read. Tab is harmless and kept.
TEST_F(PelloraConvertTest, MessagesShowControlCharactersAsSpaces) {
    const fs::path good = write("good.json", R"([{"name":"A"}])");
    const fs::path named = write("a\x1B]0;owned\x07" "b\x1B[2J\xC2\x9B" "1m\x7F\tc.json", "{");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{named}, 1, (folder_ / "a ]0;owned b [2J 1m \tc.json").string() + ": "},
        {{"--name", "\x1B[31mred\x1B[0m\r\n", good}, 1, "--name \" [31mred [0m  \" matches no session"},
        {{"--style", "\x1B[2J\x07", good}, 2, "--style:  [2J  not in"},
        {{"--\x1B[2J", good}, 2, "The following argument was not expected: -- [2J"},
        // The folder that is missing is named.
        {{"-o", (folder_ / "no\x1B[1mwhere" / "x").string(), good}, 3, (folder_ / "no [1mwhere").string() + ": "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Outcome r = run(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find("pellora-convert: " + c.err), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find_first_of("\x1B\x07\r\x7F"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("\xC2\x9B"), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
    }
}

TEST_F(PelloraConvertTest, UsageErrorsExitWithStatusTwo) {
    const fs::path good = write("good.json", R"([{"name":"A"}])");
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {}, {"--style", "xml", good}, {"--bogus", good}, {"--style"}, {"--session", "0", good}, {"-", "-"},
             // An unset variable in a script: -o "$OUT".
             {"-o", "", good}, {"--output=", good}, {"--list", "--output", "", good}}) {
        Outcome r = run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        // One line, named as every other message is.
        EXPECT_TRUE(r.err.starts_with("pellora-convert: ")) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    Outcome help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* style : {"pellora", "json", "text"}) EXPECT_NE(help.out.find(style), std::string::npos);
    EXPECT_EQ(run({"--version"}).status, 0);
    const Outcome empty = run({"-o", "", good});
    EXPECT_EQ(empty.err, "pellora-convert: --output: an empty PATH names no file (write - for standard output)\n");
}

// --help and --version are output like any other: one that cannot be written is status 3.
TEST_F(PelloraConvertTest, HelpAndVersionThatCannotBeWrittenFail) {
    const struct {
        const char* option;
        const char* redirect;
        const char* why;
    } cases[] = {
        {"--help", ">/dev/full", "No space left on device"},
        {"--version", ">/dev/full", "No space left on device"},
        {"--help", ">&-", "Bad file descriptor"},
        {"--version", ">&-", "Bad file descriptor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + c.redirect);
        const Outcome r = run({c.option}, "", c.redirect);
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.err, std::string("pellora-convert: standard output: ") + c.why + "\n");
    }
}

// The line of --help that starts "  NAME " (a style's or a shape's), without its line feed;
// empty when there is none.
std::string helpLine(const std::string& help, std::string_view name) {
    const std::size_t line = help.find("\n  " + std::string(name) + " ");
    if (line == std::string::npos) return {};
    return help.substr(line + 1, help.find('\n', line + 1) - line - 1);
}

TEST_F(PelloraConvertTest, HelpListsEveryStyleWithItsLine) {
    Outcome help = run({"--help"});
    ASSERT_EQ(help.status, 0) << help.err;
    const std::string styles = help.out.substr(help.out.find("\nExport styles:"));
    for (const pellora::exporting::ExportStyleInfo& info : pellora::exporting::kExportStyles) {
        SCOPED_TRACE(info.name);
        // "  NAME   summary": the name first on its line, its summary after it.
        const std::string text = helpLine(styles, info.name);
        ASSERT_FALSE(text.empty()) << help.out;
        EXPECT_NE(text.find(info.summary), std::string::npos) << text;
    }
}

TEST_F(PelloraConvertTest, HelpListsEveryInputShapeWithItsExtensions) {
    Outcome help = run({"--help"});
    ASSERT_EQ(help.status, 0) << help.err;
    const std::string shapes = help.out.substr(help.out.find("\nInput shapes"));
    for (const pellora::import::InputShape& shape : pellora::import::kInputShapes) {
        SCOPED_TRACE(shape.name);
        // "  KEY   NAME   .ext .ext   how it is told"
        const std::string text = helpLine(shapes, shape.key);
        ASSERT_FALSE(text.empty()) << help.out;
        EXPECT_NE(text.find("  " + std::string(shape.name) + "  "), std::string::npos) << text;
        for (std::string_view extension : shape.extensions)
            EXPECT_NE(text.find(" ." + std::string(extension) + " "), std::string::npos) << text;
        EXPECT_TRUE(text.ends_with(shape.recognisedBy)) << text;
    }
}

TEST_F(PelloraConvertTest, AnUnknownStyleIsAUsageError) {
    const fs::path good = write("good.json", R"([{"name":"A"}])");
    const fs::path target = folder_ / "never.txt";
    for (const std::string style : {"xml", "Bookmarks", "CSV", "markdown ", "md", "link", ""}) {
        Outcome r = run({"--style", style, "--output", target, good});
        EXPECT_EQ(r.status, 2) << "'" << style << "'";
        EXPECT_EQ(r.out, "") << style;
        EXPECT_NE(r.err.find("--style"), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(target));
}

// Each state of the progress line clears the line and is drawn over the one before; the
// last clear leaves the line empty.
std::vector<std::string> progressStates(const std::string& screen) {
    const std::string clear = "\r\033[K";
    std::vector<std::string> states;
    for (std::size_t at = 0, next; at < screen.size(); at = next) {
        EXPECT_EQ(screen.compare(at, clear.size(), clear), 0) << "not a clear at " << at << " of " << screen;
        at += clear.size();
        next = std::min(screen.find(clear, at), screen.size());
        states.push_back(screen.substr(at, next - at));
    }
    return states;
}

TEST_F(PelloraConvertTest, ADropOfThirtyTwoMegabytesShowsProgressOnATerminal) {
    // Two files, together just large enough: the first alone is not. The white space after
    // the JSON costs little to read.
    const std::string record = R"([{"name":"A"}])";
    const fs::path small = write("small.json", record);
    const fs::path big = write("big.json", record + std::string(pellora::cli::ProgressLine::kShownFrom - 2 * record.size(), ' '));
    const fs::path target = folder_ / "out.json";

    const pellora::testing::TerminalOutcome shown = pellora::testing::runOnTerminal({"-o", target, big, small});
    EXPECT_EQ(shown.status, 0) << shown.screen;
    EXPECT_EQ(pellora::testing::readFileBytes(target), R"([{"name":"A"},{"name":"A"}])");
    const std::vector<std::string> states = progressStates(shown.screen);
    ASSERT_GE(states.size(), 3u) << shown.screen;
    EXPECT_EQ(states.front(), "pellora-convert: 0 of 2 files, 0.0 MB of 33.6 MB (0%)");
    EXPECT_NE(std::find(states.begin(), states.end(), "pellora-convert: 1 of 2 files, 33.6 MB of 33.6 MB (99%)"),
              states.end()) << shown.screen;
    EXPECT_EQ(states[states.size() - 2], "pellora-convert: 2 of 2 files, 33.6 MB of 33.6 MB (100%)");
    EXPECT_EQ(states.back(), "") << "the line is cleared at the end";

    // No progress below the size, with --quiet, or with standard error not a terminal.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-o", target, big}, {"--quiet", "-o", target, big, small}}) {
        const pellora::testing::TerminalOutcome quiet = pellora::testing::runOnTerminal(args);
        EXPECT_EQ(quiet.status, 0) << quiet.screen;
        EXPECT_EQ(quiet.screen, "") << ::testing::PrintToString(args);
    }
    const Outcome piped = run({"-o", target, big, small});
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.err, "");
}

struct Interrupted {
    int signal;          // the signal that ended the program; 0 when it exited
    std::string screen;  // all that it wrote on the terminal
};

// Runs pellora-convert on a pseudo-terminal, as runOnTerminal does, and sends it `signal`
// once what it wrote contains `cue`. A program that has not ended 20 s after is killed.
Interrupted interruptOnTerminal(const std::vector<std::string>& args, const std::string& cue, int signal) {
    const auto [child, master] = pellora::testing::startOnTerminal(args);
    if (child < 0) return {-1, "forkpty failed"};
    std::string screen;
    bool sent = false;
    char buffer[4096];
    for (;;) {
        struct pollfd ready {master, POLLIN, 0};
        if (::poll(&ready, 1, 20000) <= 0) {
            ::kill(child, SIGKILL);
            break;
        }
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0) break;
        screen.append(buffer, static_cast<std::size_t>(n));
        if (!sent && screen.find(cue) != std::string::npos) sent = ::kill(child, signal) == 0;
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(master);
    return {WIFSIGNALED(status) ? WTERMSIG(status) : 0, screen};
}

// Ctrl+C (or kill) while the progress line shows: the line is cleared, and the process still
// ends by the signal, so that a shell or a script sees what ended it.
TEST_F(PelloraConvertTest, AnEndingSignalClearsTheProgressLineFirst) {
    const std::string record = R"([{"name":"A"}])";
    const fs::path big = write("big.json", record + std::string(pellora::cli::ProgressLine::kShownFrom, ' '));
    const fs::path target = write("out.json", "old");
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        // After the big file, standard input (the terminal) is read, and nobody types.
        const Interrupted ended = interruptOnTerminal({"-o", target, big, "-"}, "1 of 2 files", signal);
        EXPECT_EQ(ended.signal, signal) << ended.screen;
        const std::vector<std::string> states = progressStates(ended.screen);
        ASSERT_GE(states.size(), 2u) << ended.screen;
        EXPECT_EQ(states[states.size() - 2], "pellora-convert: 1 of 2 files, 33.6 MB of 33.6 MB (100%)");
        EXPECT_EQ(states.back(), "") << "the line is cleared before the end";
        EXPECT_EQ(pellora::testing::readFileBytes(target), "old");
    }
}

// ---- The bookmarks, Markdown, links and CSV styles from every input shape ----------------

namespace json = pellora::json;
namespace import = pellora::import;

// The same two sessions in every shape (pellora::testing::sessionFilesOf): "Work \"A\" <b>
// & café" with a window of two tabs and an empty window, and "Empty" without windows. The
// shapes that hold URL lists give tabs without titles, so the native records have empty
// titles too. ASCII, as the data-URL backup needs it.
constexpr const char* kUrlListSessions =
    R"json([{"name":"Work \"A\" <b> & caf\u00e9","windows":{"w1":["https://a.org/x?q=\"1\"&b=2",)json"
    R"json("https://b.org/caf\u00e9 (x)"],"w2":[]}},{"name":"Empty","windows":{}}])json";

// Each style's export of the two sessions: {start, the sessions, end}, so that a drop of
// several files is the start, the sessions once per file (`between` apart) and the end.
struct StyleExport {
    const char* style;
    std::string start, sessions, between, end;
};

// The sessions of the `i`th file of a drop: "{n}" marks where a bookmark folder whose name
// came before among its siblings gets its count.
std::string numberedSessions(const StyleExport& style, std::size_t i) {
    std::string text = style.sessions;
    const std::string count = i ? " (" + std::to_string(i + 1) + ")" : "";
    for (std::size_t at = text.find("{n}"); at != std::string::npos; at = text.find("{n}", at + count.size()))
        text.replace(at, 3, count);
    return text;
}

std::vector<StyleExport> styleExports() {
    return {
        {"bookmarks",
         "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
         "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
         "<TITLE>Bookmarks</TITLE>\n"
         "<H1>Bookmarks</H1>\n"
         "<DL><p>\n"
         "    <DT><H3>Pellora sessions</H3>\n"
         "    <DL><p>\n",
         "        <DT><H3>Work &quot;A&quot; &lt;b&gt; &amp; caf\xC3\xA9{n}</H3>\n"
         "        <DL><p>\n"
         "            <DT><H3>2 tabs</H3>\n"
         "            <DL><p>\n"
         "                <DT><A HREF=\"https://a.org/x?q=&quot;1&quot;&amp;b=2\">https://a.org/x?q=&quot;1&quot;&amp;b=2</A>\n"
         "                <DT><A HREF=\"https://b.org/caf\xC3\xA9 (x)\">https://b.org/caf\xC3\xA9 (x)</A>\n"
         "            </DL><p>\n"
         "            <DT><H3>0 tabs</H3>\n"
         "            <DL><p>\n"
         "            </DL><p>\n"
         "        </DL><p>\n"
         "        <DT><H3>Empty{n}</H3>\n"
         "        <DL><p>\n"
         "        </DL><p>\n",
         "",
         "    </DL><p>\n"
         "</DL><p>\n"},
        {"markdown", "",
         "# Work \"A\" \\<b\\> & caf\xC3\xA9\n"
         "\n"
         "## 2 tabs\n"
         "\n"
         "- [https://a.org/x?q=\"1\"&b=2](https://a.org/x?q=\"1\"&b=2)\n"
         "- [https://b.org/caf\xC3\xA9 (x)](<https://b.org/caf\xC3\xA9 (x)>)\n"
         "\n"
         "## 0 tabs\n"
         "\n"
         "# Empty\n",
         "\n", ""},
        {"links", "",
         "https://a.org/x?q=\"1\"&b=2\n"
         "https://b.org/caf\xC3\xA9 (x)\n",
         "\n", ""},
        {"csv", "Session,Window,Tab,Title,Address,Pinned,Private,Active,Group,Group colour\r\n",
         "\"Work \"\"A\"\" <b> & caf\xC3\xA9\",2 tabs,1,,\"https://a.org/x?q=\"\"1\"\"&b=2\",false,false,false,,\r\n"
         "\"Work \"\"A\"\" <b> & caf\xC3\xA9\",2 tabs,2,,https://b.org/caf\xC3\xA9 (x),false,false,false,,\r\n",
         "", ""},
    };
}

TEST_F(PelloraConvertTest, EveryShapeConvertsToEachOutlineStyle) {
    const std::vector<pellora::testing::SessionFile> shapes = pellora::testing::sessionFilesOf(kUrlListSessions);
    std::vector<std::string> files;
    for (const pellora::testing::SessionFile& shape : shapes) files.push_back(write(shape.fileName, shape.bytes));
    for (const StyleExport& style : styleExports()) {
        SCOPED_TRACE(style.style);
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            SCOPED_TRACE(shapes[i].label);
            Outcome r = run({"--style", style.style, files[i]});
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.out, style.start + numberedSessions(style, 0) + style.end);
        }
        // All the shapes as one drop, into a file: one start and end, the sessions in file order.
        const fs::path target = folder_ / (std::string("drop-") + style.style);
        std::vector<std::string> args = {"--style", style.style, "-o", target};
        args.insert(args.end(), files.begin(), files.end());
        Outcome drop = run(args);
        EXPECT_EQ(drop.status, 0) << drop.err;
        std::string expected = style.start;
        for (std::size_t i = 0; i < shapes.size(); ++i) expected += (i ? style.between : "") + numberedSessions(style, i);
        EXPECT_EQ(pellora::testing::readFileBytes(target), expected + style.end);
    }
}

// The outline shapes, named and on standard input: sessions named after their input, links
// no tab can open counted on standard error, a file without links refused.
TEST_F(PelloraConvertTest, OutlineInputsComeBackInFromFilesAndStandardInput) {
    struct Case {
        const char* fileName;  // "-": standard input
        std::string bytes;
        int status;
        const char* listed;  // the --list rows after the header, file column left out
        const char* err;
    };
    const Case cases[] = {
        {"tabs.txt", "https://a.org/ | A\n\nhttps://b.org/\n", 0, "tabs\t2\t2\n", ""},
        {"-", "https://a.org/ | A\n", 0, "standard input\t1\t1\n", ""},
        {"-", "# Work\n\n## W\n\n- [A](https://a.org/)\n", 0, "Work\t1\t1\n", ""},
        {"-", "Address,Title\r\nhttps://a.org/,A\r\n", 0, "standard input\t1\t1\n", ""},
        {"marks.html",
         "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n<DT><H3>Toolbar</H3>\n<DL><p>\n"
         "<DT><A HREF=\"https://a.org/\">A</A>\n<DT><A HREF=\"javascript:alert(1)\">J</A>\n"
         "<DT><A HREF=\"place:sort=8\">P</A>\n</DL><p>\n</DL><p>\n",
         0, "Toolbar\t1\t1\n", "pellora-convert: FILE: left out 2 links that no tab can open (javascript:, place:, empty or without a scheme)\n"},
        {"empty.md", "# Nothing here\n\nJust words.\n", 1, "", "pellora-convert: FILE: no links found\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fileName) + " holding " + c.bytes);
        const bool fromStandardInput = std::string(c.fileName) == "-";
        const fs::path file = write(fromStandardInput ? "input" : c.fileName, c.bytes);
        const Outcome r = fromStandardInput ? run({"--list", "-"}, "", "", file) : run({"--list", file});
        EXPECT_EQ(r.status, c.status) << r.err;
        std::string rows;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);) {
            if (!line.starts_with("1\t")) continue;
            const std::size_t name = line.find('\t', 2) + 1;
            rows += line.substr(name) + "\n";
        }
        EXPECT_EQ(rows, c.listed) << r.out;
        std::string err = c.err;
        if (const std::size_t at = err.find("FILE"); at != std::string::npos)
            err.replace(at, 4, fromStandardInput ? std::string("standard input") : file.string());
        EXPECT_EQ(r.err, err);
    }
}

// --from forces a shape on every input after it, standard input too, up to the next one;
// the inputs before the first are recognised. A file not in the shape gets its reason.
TEST_F(PelloraConvertTest, FromForcesTheShapeOfTheInputsAfterIt) {
    const fs::path records = write("records.json", R"([{"name":"R","windows":"[]"}])");
    const fs::path table = write("export.txt", "Title;URL\r\nA;https://a.org/\r\n");
    const fs::path note = write("urls.log", "Note:buy milk\nhttps://b.org/ | B\n");
    const fs::path outline = write("notes.txt", "Links\n\n- [C](https://c.org/)\n");
    const fs::path input = write("input", "see https://d.org/\nhttps://d.org/ | D\n");
    const Outcome r = run({"--style", "links", records, "--from", "csv", table, "--from=links", note, "-f", "markdown",
                           outline, "--from", "links", "-"},
                          "", "", input);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "https://a.org/ | A\n\nNote:buy milk\nhttps://b.org/ | B\n\nhttps://c.org/ | C\n\nhttps://d.org/ | D\n");
    EXPECT_EQ(r.err, "pellora-convert: standard input: left out 1 link that no tab can open (javascript:, place:, empty or "
                     "without a scheme)\n");

    // Without --from the same files are refused, or read otherwise.
    const Outcome guessed = run({"--list", note, outline});
    EXPECT_EQ(guessed.status, 1);
    EXPECT_EQ(guessed.err, "pellora-convert: " + note.string() +
                               ": the file is not JSON: a comma, colon, bracket or brace is missing or out of place\n"
                               "pellora-convert: " + outline.string() +
                               ": the file is not JSON: a comma, colon, bracket or brace is missing or out of place\n");

    const Outcome refused = run({"--from", "csv", records, table});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "pellora-convert: " + records.string() +
                               ": line 1: something other than a comma or a line end follows a closing quote\n");
    EXPECT_TRUE(refused.out.starts_with(R"([{"name":"export",)")) << refused.out;

    for (const std::vector<std::string>& args : {std::vector<std::string>{table, "--from", "csv"},
                                                 std::vector<std::string>{"--from", "csv", table, "--from", "links"},
                                                 std::vector<std::string>{"--from", "tsv", table},
                                                 std::vector<std::string>{"--from", table}}) {
        SCOPED_TRACE(args.back());
        const Outcome usage = run(args);
        EXPECT_EQ(usage.status, 2) << usage.err;
        EXPECT_EQ(usage.out, "");
        EXPECT_TRUE(usage.err.starts_with("pellora-convert: --from")) << usage.err;
    }
}

TEST_F(PelloraConvertTest, LargeExportsReachEveryDestinationWhole) {
    // Megabytes of records: the export leaves in many pieces, and standard output is
    // spooled in a file rather than in memory.
    std::string records = "[";
    for (int i = 0; i < 20000; ++i)
        records += (i ? "," : "") + std::string(R"({"name":"S)") + std::to_string(i) +
                   R"(","notes":"","windows":"[]","pad":")" + std::string(230, 'x') + "\"}";
    records += "]";
    const fs::path big = write("big.json", records);
    const fs::path out = folder_ / "stdout";

    Outcome piped = run({big});
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, records);
    std::ofstream(out) << "kept:";
    EXPECT_EQ(run({big}, "", ">>" + pellora::testing::shellQuoted(out)).out, "kept:" + records) << "appending standard output";
    EXPECT_EQ(run({big}, "TMPDIR=" + pellora::testing::shellQuoted(folder_ / "no-such-folder")).out, records)
        << "no such folder: the spool goes to /tmp";
    const fs::path target = folder_ / "export.json";
    EXPECT_EQ(run({"-o", target, big}).status, 0);
    EXPECT_EQ(pellora::testing::readFileBytes(target), records);

    // A file that delivers records and then fails: with nothing imported, nothing is written.
    const fs::path partial = write("partial.json", records.substr(0, records.size() - 1) + R"(,{"notes":""}])");
    Outcome failed = run({partial});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.out, "");
    EXPECT_EQ(failed.err, "pellora-convert: " + partial.string() + ": record 20001 has no \"name\"\n");
    EXPECT_EQ(run({"-o", folder_ / "never.json", partial}).status, 1);
    EXPECT_FALSE(fs::exists(folder_ / "never.json"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 5)
        << "no temporary file is left behind";

    Outcome full = run({big}, "", ">/dev/full");
    EXPECT_EQ(full.status, 3);
    EXPECT_EQ(full.err, "pellora-convert: standard output: No space left on device\n");
}

}  // namespace
