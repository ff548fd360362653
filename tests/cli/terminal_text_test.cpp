// SPDX-License-Identifier: MIT
#include "cli/terminal_text.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace pellora::cli {
namespace {

TEST(TerminalText, ControlCharactersBecomeSpacesAndTheRestIsKept) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"plain caf\xC3\xA9 \xE6\x9D\xB1 \xF0\x9F\x98\x80", "plain caf\xC3\xA9 \xE6\x9D\xB1 \xF0\x9F\x98\x80"},
        {"a\tb", "a\tb"},                                          // tab is harmless
        {std::string("a\0b", 3), "a b"},                           // NUL
        {"\x1B[2J\x07\r\n\x7F", " [2J    "},                       // ESC, BEL, CR, LF, DEL
        {"\xC2\x80x\xC2\x9B" "2J\xC2\x9F", " x 2J "},              // C1 as UTF-8
        {"\xC2\xA0\xC2\x7F", "\xC2\xA0\xC2 "},                     // U+00A0 kept; C2 without a continuation
        {"\x9B" "2J", " 2J"},                                      // a stray byte that an 8-bit terminal takes as CSI
        // Cut short at the end: what is left are single bytes, and 0x80-0x9F among them are C1.
        {"\xE6\x9D", "\xE6 "},
        {"\xC0\x9B", "\xC0 "},                                     // no lead byte hides a following C1 byte
        {"\xF0\x9F\x98", "\xF0  "},
        {"\xE6\xA0", "\xE6\xA0"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(withoutControls(c.text), c.shown) << ::testing::PrintToString(c.text);
}

TEST(TerminalText, DecodesWellFormedSequencesAndSingleBytesOtherwise) {
    struct Case {
        std::string text;
        char32_t c;
        std::size_t length;
    } cases[] = {
        {"A", U'A', 1},
        {"\xC2\x9B", 0x9B, 2},
        {"\xE6\x9D\xB1", 0x6771, 3},
        {"\xF0\x9F\x98\x80", 0x1F600, 4},
        {"\x9B", 0x9B, 1},
        {"\xE6\x41\x42", 0xE6, 1},
        {"\xF5\x80\x80\x80", 0xF5, 1},  // beyond Unicode
    };
    for (const Case& c : cases) {
        std::size_t length = 0;
        EXPECT_EQ(decodeAt(c.text, 0, length), c.c) << ::testing::PrintToString(c.text);
        EXPECT_EQ(length, c.length) << ::testing::PrintToString(c.text);
    }
}

// An export shown on a terminal arrives in pieces: cut anywhere, even inside a character,
// it shows what it shows whole, its line feeds kept and its controls as spaces.
TEST(TerminalText, AStreamShowsTheSameTextWhereverItIsCut) {
    // CJK and an emoji whose continuation bytes are 0x80-0x9F, C1 as UTF-8, ESC, DEL, CR.
    const std::string text = "\xE6\x9D\xB1\xF0\x9F\x98\x80 \xC2\x9B" "2J\x1B]52;c;eA==\x07\r\n\xC2\xA0\x7F\t\xE6\x9D\n";
    const std::string whole = "\xE6\x9D\xB1\xF0\x9F\x98\x80  2J ]52;c;eA==  \n\xC2\xA0 \t\xE6 \n";
    const auto shownInPieces = [](const std::vector<std::string_view>& pieces) {
        TerminalStream stream;
        std::string out;
        for (std::string_view piece : pieces) out += stream.shown(piece);
        return out + stream.finish();
    };
    EXPECT_EQ(shownInPieces({text}), whole);
    const std::string_view all(text);
    for (std::size_t cut = 0; cut <= all.size(); ++cut)
        EXPECT_EQ(shownInPieces({all.substr(0, cut), all.substr(cut)}), whole) << "cut at " << cut;
    std::vector<std::string_view> bytes;
    for (std::size_t at = 0; at < all.size(); ++at) bytes.push_back(all.substr(at, 1));
    EXPECT_EQ(shownInPieces(bytes), whole) << "a byte at a time";
    // A sequence cut short at the very end is its single bytes: a lone 0x9D is C1.
    EXPECT_EQ(shownInPieces({"a\xE6", "\x9D"}), "a\xE6 ");
}

}  // namespace
}  // namespace pellora::cli
