// SPDX-License-Identifier: MIT
#include "formats/link_lines/link_lines_importer.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "import/outline_builder.h"
#include "platform/ascii_case.h"
#include "platform/json_writer.h"
#include "platform/line_breaks.h"
#include "record/openable_links.h"

namespace pellora::import {
namespace {

constexpr std::string_view kSeparator = " | ";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// How often, in bytes read, the text read so far goes back to the system.
constexpr std::size_t kReleaseEvery = std::size_t{4} << 20;
// The most a tab's record and a window's record write besides their texts (and the quotes
// around them): the tab's keys and flags, the window's UUID, keys and "N tabs" title.
constexpr std::size_t kTabRecordBytes = 80;
constexpr std::size_t kWindowRecordBytes = 128;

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

std::string_view withoutByteOrderMark(std::string_view text) {
    return text.starts_with(kByteOrderMark) ? text.substr(kByteOrderMark.size()) : text;
}

// Whether a data: address is base64 (its media type ends in ";base64"): such a first line is
// taken for a damaged backup, whatever its media type or letter case, not for a link.
bool isBase64DataAddress(std::string_view line) {
    const std::string_view mediaType = line.substr(0, line.find(','));
    return mediaType.size() >= 7 && equalsIgnoringAsciiCase(mediaType.substr(mediaType.size() - 7), ";base64");
}

// Whether the line starts with an address that a tab can open; a base64 data: address is
// taken for a damaged backup, not for a link.
bool startsWithOpenableAddress(std::string_view line) {
    if (!record::startsWithTabAddress(line)) return false;
    return !(startsWithIgnoringAsciiCase(line, "data:") && isBase64DataAddress(line));
}

}  // namespace

bool startsLikeLinkLines(std::string_view text) {
    text = withoutByteOrderMark(text);
    const std::size_t first = std::find_if_not(text.begin(), text.end(), isWhiteSpace) - text.begin();
    const std::string_view rest = text.substr(first);
    return startsWithOpenableAddress(rest.substr(0, rest.find_first_of("\r\n")));
}

Status importLinkLines(TextBuffer text, ImportContext& context) {
    OutlineBuilder builder(context.sink, std::string(context.inputName));
    builder.reserveWindowsText(windowsTextBound(text.text()));
    bool windowOpen = false;  // the group's window, which its first line that a tab can open opens
    std::size_t released = 0;
    const std::string_view all = withoutByteOrderMark(text.text());
    const std::size_t markSize = text.text().size() - all.size();
    LineBreaks breaks(all);
    for (std::size_t start = 0, next = 0; start < all.size(); start = next) {
        if (start - released >= kReleaseEvery) {
            released = start;
            text.releaseBefore(markSize + released);
        }
        next = breaks.nextLineStart(start);
        const std::string_view line = lineBetween(all, start, next);
        const std::size_t split = line.find(kSeparator);
        const std::string_view address = line.substr(0, split);
        const std::string_view title = split == std::string_view::npos ? std::string_view() : line.substr(split + kSeparator.size());
        if (title.empty() && isBlank(address)) {
            windowOpen = false;
            continue;
        }
        if (record::noTabCanOpen(address)) {
            ++context.counts.linksLeftOut;
            continue;
        }
        if (!windowOpen) builder.startUntitledWindow();
        windowOpen = true;
        builder.addTab({address, title});
    }
    return builder.finish();
}

}  // namespace pellora::import
