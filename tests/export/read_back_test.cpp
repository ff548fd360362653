// SPDX-License-Identifier: MIT
// Hostile sessions exported in the bookmarks, Markdown and CSV styles are read back with
// parsers that someone else wrote (read_back.py: Python's html.parser, Debian's cmark,
// Python's csv module): every name, title and address must come back exactly.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "export/export_test_support.h"
#include "export/export_writer.h"
#include "formats/export_styles.h"
#include "json_printing.h"
#include "support/file_bytes.h"
#include "support/json_fixtures.h"
#include "support/scratch_folder.h"
#include "support/shell_quoted.h"

namespace pellora::exporting {
namespace {

namespace fs = std::filesystem;
using json::makeObject;
using json::Value;
using testing::flaggedTab;
using testing::tab;

// The title is what the record holds and the heading what a reader should find, kept apart because
// a null, empty or blank title is written as a counted name: the second window, titled null, reads
// "Window 2". The count is the window's place in its session, from 1.
struct WindowFixture {
    Value title;
    std::string heading;  // what the window's folder or heading reads
    json::Array tabs;
};

// A name can be unusable in several ways, and each must read as the counted name: the third
// session is named with the number 42 and reads "Session 3", the sixth has no name at all and
// reads "Session 6". Moving an entry therefore means renumbering these headings.
struct SessionFixture {
    std::optional<Value> name;  // nothing: the record has no "name"
    std::string heading;        // what the session's folder or heading reads
    std::vector<WindowFixture> windows;
    std::optional<std::string> windowsText = std::nullopt;  // given: "windows" is this text, which holds no windows
};

const std::string kEmoji = "\xF0\x9F\x98\x80";

// The first tab of the first window of the first session must keep a text address, because the
// tests spoil exactly that link or row to prove that a difference is noticed. Nowhere may the word
// "changed" occur, as the mismatch check searches the messages for it. The sixth session's text
// holds a well-formed window beside a stray "u", and is still expected to give no windows.
std::vector<SessionFixture> hostileSessions() {
    return {
        {"  Work <b>&amp; \"q\" [x](y)  ", "  Work <b>&amp; \"q\" [x](y)  ",
         {{"</H3><script>alert(1)</script> *_`\\", "</H3><script>alert(1)</script> *_`\\",
           {tab("</A><script>alert(1)</script>", "https://a.org/?q=\"x\">y"),
            tab("&amp; literally &#10; &lt", "https://a.org/?a=1&amp;b=2&#10;&c"),
            tab("[x](y)", "https://a.org/ends\\"),
            tab("ends with a backslash \\", "https://a.org/a b (c)"),
            tab("*bold* _it_ `code` ~s~ #h <i> ![img](z) <https://auto.link>", "https://a.org/<x>\"y\""),
            tab("line\r\nbreak\n\ntwice\ttab\rcr", "https://a.org/\r\nx\ty"),
            tab("Caf\xC3\xA9 \xE6\x9D\xB1\xE4\xBA\xAC " + kEmoji + " zero\xE2\x80\x8Bwidth",
                "https://xn--a.org/\xC3\xA9" + kEmoji),
            tab("", "https://a.org/empty-title"),
            tab(nullptr, "https://a.org/null-title"),
            tab("has no address", nullptr),
            tab("number address", 7),
            tab("empty address", ""),
            tab("", ""),
            flaggedTab("=SUM(A1:A2)", "-1", true, false, true),
            tab("+cmd", "@home"),
            tab("\tstarts with a tab", "https://a.org/,comma"),
            tab("\rstarts with CR", " https://a.org/padded "),
            tab("  padded title  ", "\thttps://a.org/tabbed\t"),
            tab("\"quoted\", with comma", "https://a.org/'apostrophe'"),
            tab("'=already guarded", "''+1")}},
          {nullptr, "Window 2", {tab("t", "https://b.org/")}},
          {"", "Window 3", {}}}},
        {"line\nbreak\r\nname", "line\nbreak\r\nname",
         {{"\xC2\xA0non-breaking spaces\xC2\xA0", "\xC2\xA0non-breaking spaces\xC2\xA0", {tab("t", "u")}}}},
        {42, "Session 3", {}, "not json ["},
        {nullptr, "Session 4", {}, "[1,2]"},
        {"   ", "Session 5", {}, R"({"tabs":[]})"},
        {std::nullopt, "Session 6", {}, R"([{"title":"W","tabs":[{"url":"u"}]},"u"])"},
        {"form feed at the end\f", "form feed at the end\f",
         {{"\vvertical tab at the start", "\vvertical tab at the start", {tab("t\f", "https://c.org/\f")}},
          {" \t", "Window 2", {tab(kEmoji, kEmoji)}}}},
        {kEmoji, kEmoji, {}},
    };
}

// The record holds its windows as JSON text within a string, not as a nested array, so they are
// serialised before being stored. When windowsText is given it replaces the windows list.
Value recordOf(const SessionFixture& fixture) {
    json::Array windows;
    for (const WindowFixture& w : fixture.windows) windows.push_back(testing::window(w.title, w.tabs));
    const Value text = fixture.windowsText ? Value(*fixture.windowsText) : Value(json::writeCompact(Value(windows)));
    // An absent name needs a record built by hand without the member; a name of null or 42 still
    // goes in as a "name" member below.
    if (!fixture.name) return makeObject({{"notes", ""}, {"windows", text}});
    return testing::recordWithWindowsValue(*fixture.name, text);
}

// Gives null for a missing member and for one that is not text, such as an address of null or 7,
// but a valid pointer for an empty string. The callers rely on that difference. The pointer leads
// into the tab, which must outlive it.
const std::string* textOf(const Value& tab, std::string_view key) {
    const Value* member = tab.find(key);
    return member ? member->asString() : nullptr;
}

// {"sessions": [{"name", "windows": [{"title", "links": [[text, address]]}]}]}
Value expectedOutline(const std::vector<SessionFixture>& fixtures) {
    json::Array sessions;
    for (const SessionFixture& fixture : fixtures) {
        json::Array windows;
        for (const WindowFixture& w : fixture.windows) {
            json::Array links;
            for (const Value& tab : w.tabs) {
                const std::string* url = textOf(tab, "url");
                // A tab whose address is not text has no link, while one with the empty address ""
                // does: tab("", "") is expected as the pair of two empty texts.
                if (!url) continue;
                const std::string* title = textOf(tab, "title");
                // A link needs something to show, so a missing, null or empty title is replaced by
                // the address.
                links.push_back(Value(json::Array{title && !title->empty() ? *title : *url, *url}));
            }
            // Added even when no link was found, so a window without tabs is still expected as a
            // heading with an empty list.
            windows.push_back(makeObject({{"title", w.heading}, {"links", Value(std::move(links))}}));
        }
        sessions.push_back(makeObject({{"name", fixture.heading}, {"windows", Value(std::move(windows))}}));
    }
    return makeObject({{"sessions", Value(std::move(sessions))}});
}

// A spreadsheet reads a cell starting with one of these as a formula: it gets an apostrophe,
// and so does one of apostrophes before them, so that the guard can be taken off again.
std::string asSpreadsheetText(const std::string& text) {
    const std::size_t apostrophes = text.find_first_not_of('\'');
    const bool formula = apostrophes != std::string::npos &&
                         std::string_view("=+-@\t\r").find(text[apostrophes]) != std::string_view::npos;
    return formula ? "'" + text : text;
}

// A flag that is missing or not a boolean gives an empty cell, which is distinct from "false".
std::string flagOf(const Value& tab, std::string_view key) {
    const Value* flag = tab.find(key);
    return flag && flag->isBool() ? (*flag->asBool() ? "true" : "false") : "";
}

// {"rows": [header, [session, window, place, title, address, pinned, private, active]...]}
Value expectedRows(const std::vector<SessionFixture>& fixtures) {
    json::Array rows = {Value(json::Array{"Session", "Window", "Tab", "Title", "Address", "Pinned", "Private", "Active", "Group",
                                          "Group colour"})};
    // The place is the tab's position from 1 in the window's whole list, counting the tabs that
    // get no row: in the first window the tenth and eleventh have no text address, so the row
    // after place 9 has place 12. Sessions and windows without tabs leave no row.
    for (const SessionFixture& fixture : fixtures)
        for (const WindowFixture& w : fixture.windows)
            for (std::size_t place = 1; place <= w.tabs.size(); ++place) {
                const Value& tab = w.tabs[place - 1];
                const std::string* url = textOf(tab, "url");
                if (!url) continue;
                const std::string* title = textOf(tab, "title");
                // Unlike a link's text, an empty title stays an empty cell here and does not take
                // the address. The session and window headings are guarded as well, since they are
                // cells too. The last two cells, for the group and its colour, are expected empty.
                rows.push_back(Value(json::Array{asSpreadsheetText(fixture.heading), asSpreadsheetText(w.heading),
                                                 std::to_string(place), asSpreadsheetText(title ? *title : ""),
                                                 asSpreadsheetText(*url), flagOf(tab, "isPinned"),
                                                 flagOf(tab, "isPrivate"), flagOf(tab, "isActive"), "", ""}));
            }
    return makeObject({{"rows", Value(std::move(rows))}});
}

using pellora::testing::shellQuoted;

// The status stays -1 when the command did not exit by itself, for instance when a signal ended
// it.
struct ReadBack {
    int status = -1;
    std::string messages;
};

class ReadBackTest : public ::testing::Test {
protected:
    // A missing tool fails the test instead of skipping it, and a fatal failure here keeps the
    // test body from running.
    void SetUp() override {
        ASSERT_TRUE(fs::exists(PELLORA_PYTHON3)) << "python3 not found (" PELLORA_PYTHON3 "): run scripts/install-deps";
        ASSERT_TRUE(fs::exists(PELLORA_CMARK)) << "cmark not found (" PELLORA_CMARK "): run scripts/install-deps";
    }

    // Renders the sessions in the style and runs read_back.py on the export.
    ReadBack readBack(ExportStyle style, const std::vector<SessionFixture>& fixtures, const Value& expected) {
        std::vector<Value> records;
        for (const SessionFixture& fixture : fixtures) records.push_back(recordOf(fixture));
        const std::string name(exportStyleInfo(style).name);
        const fs::path exported = scratch_.write("export-" + name, renderExportText(style, records));
        const fs::path wanted = scratch_.write("expected-" + name + ".json", json::writeCompact(expected));
        // Each run overwrites this file, so its bytes are read into the result before the next run
        // starts.
        const fs::path messages = scratch_.path() / "messages";
        std::string command = shellQuoted(PELLORA_PYTHON3) + " " + shellQuoted(PELLORA_READ_BACK_SCRIPT) + " " + name + " " +
                              shellQuoted(exported) + " " + shellQuoted(wanted);
        if (style == ExportStyle::Markdown) command += " " + shellQuoted(PELLORA_CMARK);
        // The order matters: stderr is joined to stdout after stdout has been sent to the file, so
        // that Python's error output lands there too. With an empty stdin the command cannot wait
        // for input.
        command += " >" + shellQuoted(messages) + " 2>&1 </dev/null";
        const int raw = std::system(command.c_str());
        // std::system returns a wait status, not an exit code, so it is unpacked first. A shell
        // that cannot find the command exits with 127, which neither expectation accepts.
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, pellora::testing::readFileBytes(messages)};
    }

    // Reads the hostile export back; and, to show that the reading compares at all, reads
    // it against an expectation with one text changed, which must fail.
    void expectReadBack(ExportStyle style, const Value& expected, const Value& wrong) {
        const ReadBack right = readBack(style, hostileSessions(), expected);
        EXPECT_EQ(right.status, 0) << right.messages;
        const ReadBack mismatch = readBack(style, hostileSessions(), wrong);
        EXPECT_EQ(mismatch.status, 1) << mismatch.messages;
        // Python also exits with 1 after an uncaught exception, so the status alone would not
        // prove a comparison; the changed text must appear in the messages.
        EXPECT_NE(mismatch.messages.find("changed"), std::string::npos) << mismatch.messages;
    }

    pellora::testing::ScratchFolder scratch_{"read-back"};
};

// The expected outline with the text of the first link changed.
Value withFirstLinkChanged(Value outline) {
    // The outline was taken by value, so the caller's expectation stays intact. A link is a pair
    // of text and address, and its text is replaced.
    Value& sessions = *outline.find("sessions");
    Value& link = sessions.asArray()->at(0).find("windows")->asArray()->at(0).find("links")->asArray()->at(0);
    link.asArray()->at(0) = "changed";
    return outline;
}

TEST_F(ReadBackTest, BookmarksReadBackWithPythonsHtmlParser) {
    const Value expected = expectedOutline(hostileSessions());
    expectReadBack(ExportStyle::Bookmarks, expected, withFirstLinkChanged(expected));
}

TEST_F(ReadBackTest, MarkdownReadsBackWithCmark) {
    const Value expected = expectedOutline(hostileSessions());
    expectReadBack(ExportStyle::Markdown, expected, withFirstLinkChanged(expected));
}

TEST_F(ReadBackTest, CsvReadsBackWithPythonsCsvModule) {
    const Value expected = expectedRows(hostileSessions());
    Value wrong = expected;
    // Row 0 is the header, so row 1 is the first tab, and cell 3 is its title.
    wrong.find("rows")->asArray()->at(1).asArray()->at(3) = "changed";
    expectReadBack(ExportStyle::Csv, expected, wrong);
}

// The parsers also read a plain export, and one without any record, as the style says.
TEST_F(ReadBackTest, EmptyAndPlainExportsReadBack) {
    // The second tab has no title: the outline expects its address as the link text, the CSV rows
    // an empty title cell.
    const std::vector<SessionFixture> plain = {
        {"Work", "Work", {{"2 tabs", "2 tabs", {tab("A", "https://a.org/"), tab("", "https://b.org/")}}}}};
    for (const ExportStyle style : {ExportStyle::Bookmarks, ExportStyle::Markdown}) {
        SCOPED_TRACE(exportStyleInfo(style).name);
        const ReadBack none = readBack(style, {}, makeObject({{"sessions", Value(json::Array{})}}));
        EXPECT_EQ(none.status, 0) << none.messages;
        const ReadBack some = readBack(style, plain, expectedOutline(plain));
        EXPECT_EQ(some.status, 0) << some.messages;
    }
    // CSV stands apart from the loop because it is compared by rows; without records the header
    // row alone is expected.
    const ReadBack none = readBack(ExportStyle::Csv, {}, expectedRows({}));
    EXPECT_EQ(none.status, 0) << none.messages;
    const ReadBack some = readBack(ExportStyle::Csv, plain, expectedRows(plain));
    EXPECT_EQ(some.status, 0) << some.messages;
}

}  // namespace
}  // namespace pellora::exporting
