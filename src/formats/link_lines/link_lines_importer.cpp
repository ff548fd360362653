// SPDX-License-Identifier: MIT
#include "formats/link_lines/link_lines_importer.h"

#include <algorithm>
#include <string>

#include "formats/data_url_backup/data_url_backup_importer.h"
#include "import/outline_builder.h"
#include "platform/ascii_case.h"
#include "platform/json_writer.h"
#include "platform/line_breaks.h"

namespace pellora::import {
namespace {

constexpr std::string_view kSeparator = " | ";
// How often, in bytes read, the text read so far goes back to the system.
constexpr std::size_t kReleaseEvery = std::size_t{4} << 20;
// The most a tab's record and a window's record write besides their texts (and the quotes
// around them): the tab's keys and flags, the window's UUID, keys and "N tabs" title.
constexpr std::size_t kTabRecordBytes = 80;
constexpr std::size_t kWindowRecordBytes = 128;

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool isSchemeByte(char c) { return isLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; }

bool isWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

bool isBlank(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

// The line from `start` to `next` (the next line's start) without the break that ends it.
std::string_view lineBetween(std::string_view text, std::size_t start, std::size_t next) {
    std::string_view line = text.substr(start, next - start);
    if (line.ends_with('\n')) line.remove_suffix(1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

// A bound on the windows text that the lines make: every byte of the text quoted, and the
// most a tab record and a window record add, for as many tabs as lines and a window for
// every other line. One pass at memory speed, so that the text is reserved once.
std::size_t windowsTextBound(std::string_view text) {
    const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) +
                              static_cast<std::size_t>(std::count(text.begin(), text.end(), '\r')) + 1;
    return json::quotedSize(text) + lines * kTabRecordBytes + (lines / 2 + 1) * kWindowRecordBytes;
}

// Whether the text starts with the backup's prefix in any letter case, as a scheme may be
// written: such a text is taken for a damaged backup, not for a link.
bool startsLikeBackup(std::string_view text) { return startsWithIgnoringAsciiCase(text, kDataUrlPrefix); }

}  // namespace

bool startsLikeLinkLines(std::string_view text) {
    const std::size_t first = std::find_if_not(text.begin(), text.end(), isWhiteSpace) - text.begin();
    const std::string_view rest = text.substr(first);
    if (startsLikeBackup(rest) || rest.empty() || !isLetter(rest[0])) return false;
    const std::size_t colon = std::find_if_not(rest.begin() + 1, rest.end(), isSchemeByte) - rest.begin();
    return colon + 1 < rest.size() && rest[colon] == ':' && !isWhiteSpace(rest[colon + 1]);
}

Status importLinkLines(TextBuffer text, ImportContext& context) {
    OutlineBuilder builder(context.sink, std::string(context.inputName));
    builder.reserveWindowsText(windowsTextBound(text.text()));
    bool inGroup = false;
    std::size_t released = 0;
    const std::string_view all = text.text();
    LineBreaks breaks(all);
    for (std::size_t start = 0, next = 0; start < all.size(); start = next) {
        if (start - released >= kReleaseEvery) {
            released = start;
            text.releaseBefore(released);
        }
        next = breaks.nextLineStart(start);
        const std::string_view line = lineBetween(all, start, next);
        const std::size_t split = line.find(kSeparator);
        const std::string_view address = line.substr(0, split);
        const std::string_view title = split == std::string_view::npos ? std::string_view() : line.substr(split + kSeparator.size());
        if (title.empty() && isBlank(address)) {
            inGroup = false;
            continue;
        }
        if (!inGroup) builder.startUntitledWindow();
        inGroup = true;
        builder.addTab({address, title});
    }
    return builder.finish();
}

}  // namespace pellora::import
