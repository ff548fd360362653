// SPDX-License-Identifier: MIT
// Text from files (session names, window titles, file names) shown on a terminal: control
// characters in it would be acted on (ESC starts a sequence that can move the cursor, retitle
// the window or rewrite what is shown; BEL rings), so they are shown as spaces instead.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pellora::cli {

// C0 controls but tab, DEL, and the C1 controls (U+0080 to U+009F).
constexpr bool isTerminalControl(char32_t c) { return (c < 0x20 && c != U'\t') || (c >= 0x7F && c <= 0x9F); }

// The code point that starts at `at` and its length in bytes. A byte that does not start a
// well-formed UTF-8 sequence is one code point of its own value, so that a stray 0x9B (CSI
// on an 8-bit terminal) counts as the control it is.
char32_t decodeAt(std::string_view text, std::size_t at, std::size_t& length);

// `text` with every control character (isTerminalControl) replaced by a space.
std::string withoutControls(std::string_view text);

// An export on its way to a terminal, in pieces: its control characters but the line feed
// shown as spaces, as withoutControls shows them, so that a page title cannot clear the
// screen or set the clipboard (OSC 52). A UTF-8 sequence cut between two pieces is held
// back until the next, so that its continuation bytes are not taken for C1 controls.
class TerminalStream {
public:
    // What the piece shows, less the start of a sequence that it ends inside of.
    std::string shown(std::string_view piece);
    // What is still held back, shown as it stands (a cut sequence is single bytes then).
    std::string finish();

private:
    std::string held_;
};

}  // namespace pellora::cli
