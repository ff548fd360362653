// SPDX-License-Identifier: MIT
// pellora-convert's export on a terminal: page titles, names and addresses come from web
// pages and files, and a terminal acts on the control characters in them (ESC [2J clears
// the screen, OSC 52 sets the clipboard, the C1 CSI U+009B starts a sequence on a terminal
// that takes C1). Each style is run on a pseudo-terminal and piped, for the same export.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/convert_runner.h"
#include "formats/export_styles.h"

namespace {

namespace fs = std::filesystem;
using pellora::testing::Outcome;
using TerminalOutputTest = pellora::testing::ConvertRunner;

// Controls as JSON escapes them: ESC, BEL, the C1 CSI, DEL, CR; then a CJK character whose
// UTF-8 holds a byte of the C1 range (E6 9D B1).
constexpr const char* kHostile = R"(\u001b[2J\u001b]52;c;aGk=\u0007\u009b31m\u007f\r \u6771)";

// The text of `text` (JSON escapes) inside a JSON string: its backslashes escaped.
std::string inString(const std::string& text) {
    std::string out;
    for (const char c : text) out += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return out;
}

// Session records whose names, window titles, tab titles and addresses all hold the hostile
// text, with `padding` before the first name (to move where a large export is cut). The tab
// titles end in a long run of CJK characters, which a cut is likely to fall into.
std::string hostileRecords(int sessions, const std::string& padding) {
    std::string run;
    for (int i = 0; i < 200; ++i) run += R"(\\u6771)";
    const std::string windows = R"([{\"title\":\"W )" + inString(kHostile) + R"(\",\"tabs\":[{\"title\":\"T )" +
                                inString(kHostile) + run + R"(\",\"url\":\"https://a.org/)" + inString(kHostile) +
                                R"(\"}]}])";
    std::string out = "[";
    for (int s = 0; s < sessions; ++s)
        out += (s ? "," : "") + std::string(R"({"name":")") + (s ? "" : padding) + "N " + kHostile +
               R"(","notes":"","windows":")" + windows + R"("})";
    return out + "]";
}

// "\r\n" as the terminal's output processing turns "\n" into: back to "\n".
std::string withoutAddedReturns(const std::string& screen) {
    std::string out;
    for (std::size_t at = 0; at < screen.size(); ++at)
        if (!(screen[at] == '\r' && at + 1 < screen.size() && screen[at + 1] == '\n')) out += screen[at];
    return out;
}

// The export as a terminal should show it: every C0 control but tab and line feed, DEL and
// every C1 control (C2 80 to C2 9F in UTF-8) a space; every other byte as it is.
std::string shownOnATerminal(const std::string& exported) {
    std::string out;
    for (std::size_t at = 0; at < exported.size(); ++at) {
        const auto byte = static_cast<unsigned char>(exported[at]);
        const auto next = at + 1 < exported.size() ? static_cast<unsigned char>(exported[at + 1]) : 0;
        if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
            out += ' ';
            ++at;
        } else {
            out += (byte < 0x20 && byte != '\t' && byte != '\n') || byte == 0x7F ? ' ' : exported[at];
        }
    }
    return out;
}

// Where the text holds a raw control, or npos.
std::size_t firstControl(const std::string& text) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if ((byte < 0x20 && byte != '\t' && byte != '\n') || byte == 0x7F) return at;
        if (byte == 0xC2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) <= 0x9F &&
            static_cast<unsigned char>(text[at + 1]) >= 0x80)
            return at;
    }
    return std::string::npos;
}

TEST_F(TerminalOutputTest, EveryStyleShowsATerminalNoControlCharacterAndAPipeEveryByte) {
    const fs::path input = write("hostile.json", hostileRecords(2, ""));
    for (const pellora::exporting::ExportStyleInfo& info : pellora::exporting::kExportStyles) {
        if (info.binary) continue;  // refused on a terminal
        const std::string style(info.name);
        SCOPED_TRACE(style);
        const fs::path file = folder_ / ("export." + style);
        ASSERT_EQ(run({"--style", style, "-o", file, input}).status, 0);
        const std::string exported = pellora::testing::readFileBytes(file);
        ASSERT_NE(firstControl(exported), std::string::npos) << "the export itself holds controls";
        // A style that stamps its export with the time or fresh ids is compared byte for byte
        // only where two runs agree.
        ASSERT_EQ(run({"--style", style, "-o", folder_ / "again", input}).status, 0);
        const bool repeatable = pellora::testing::readFileBytes(folder_ / "again") == exported;

        const Outcome piped = run({"--style", style, input});
        EXPECT_EQ(piped.status, 0) << piped.err;
        if (repeatable) {
            EXPECT_TRUE(piped.out == exported) << "a pipe gets the export byte for byte";
        }

        for (const std::string output : {"-", "/dev/stdout", "/dev/tty"}) {
            const pellora::testing::TerminalOutcome shown = pellora::testing::runOnTerminal({"--style", style, "-o", output, input});
            EXPECT_EQ(shown.status, 0) << output << ": " << shown.screen;
            const std::string screen = withoutAddedReturns(shown.screen);
            EXPECT_EQ(firstControl(screen), std::string::npos) << output << ": " << ::testing::PrintToString(screen);
            if (repeatable) {
                EXPECT_EQ(screen, shownOnATerminal(exported)) << output;
            }
        }
    }
}

// A large export reaches the terminal in pieces: a character cut between two is still
// whole on the screen, wherever the cut falls (the padding moves it by a byte).
TEST_F(TerminalOutputTest, ALargeExportIsShownWholeAcrossItsPieces) {
    for (const std::string padding : {"", "a", "ab"}) {
        SCOPED_TRACE("padding " + padding);
        const fs::path input = write("large.json", hostileRecords(2000, padding));
        const fs::path file = folder_ / "export.md";
        ASSERT_EQ(run({"--style", "markdown", "-o", file, input}).status, 0);
        const std::string exported = pellora::testing::readFileBytes(file);
        ASSERT_GT(exported.size(), std::size_t{1} << 20) << "more than a piece of the spool";
        const pellora::testing::TerminalOutcome shown = pellora::testing::runOnTerminal({"--style", "markdown", input});
        EXPECT_EQ(shown.status, 0);
        EXPECT_TRUE(withoutAddedReturns(shown.screen) == shownOnATerminal(exported));
    }
}

}  // namespace
