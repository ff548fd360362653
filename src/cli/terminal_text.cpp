// SPDX-License-Identifier: MIT
#include "cli/terminal_text.h"

namespace pellora::cli {

char32_t decodeAt(std::string_view text, std::size_t at, std::size_t& length) {
    const auto byte = static_cast<unsigned char>(text[at]);
    length = 1;
    if (byte < 0xC2 || byte > 0xF4) return byte;
    const std::size_t wanted = byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    if (text.size() - at < wanted) return byte;
    char32_t c = byte & (0x7F >> wanted);
    for (std::size_t i = 1; i < wanted; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) return byte;
        c = (c << 6) | (next & 0x3F);
    }
    length = wanted;
    return c;
}

namespace {

void appendShown(std::string& out, std::string_view text, bool keepLineFeeds) {
    for (std::size_t at = 0, length = 0; at < text.size(); at += length) {
        const char32_t c = decodeAt(text, at, length);
        if (isTerminalControl(c) && !(keepLineFeeds && c == U'\n'))
            out += ' ';
        else
            out.append(text, at, length);
    }
}

// Where a UTF-8 sequence that `text` ends inside of starts (a lead byte followed by fewer
// continuation bytes than it announces); the size of `text` when there is none.
std::size_t cutSequenceAt(std::string_view text) {
    for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        const auto byte = static_cast<unsigned char>(text[text.size() - back]);
        if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: its lead is further back
        if (byte < 0xC2 || byte > 0xF4) break;
        const std::size_t wanted = byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        return back < wanted ? text.size() - back : text.size();
    }
    return text.size();
}

}  // namespace

std::string withoutControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendShown(out, text, false);
    return out;
}

std::string TerminalStream::shown(std::string_view piece) {
    std::string text = std::move(held_);
    text.append(piece);
    const std::size_t cut = cutSequenceAt(text);
    held_.assign(text, cut);
    std::string out;
    out.reserve(cut);
    appendShown(out, std::string_view(text).substr(0, cut), true);
    return out;
}

std::string TerminalStream::finish() {
    std::string out;
    appendShown(out, held_, true);
    held_.clear();
    return out;
}

}  // namespace pellora::cli
