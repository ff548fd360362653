// SPDX-License-Identifier: MIT
#include "import/link_lines_importer.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "import/data_url_backup_importer.h"
#include "import/outline_builder.h"
#include "platform/json_writer.h"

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

// Reads a text a line at a time. A line ends at LF, CR LF or a lone CR. The next LF is
// looked for once, not once a line: a text of lone CRs would otherwise cost its size for
// every line.
class LineReader {
public:
    explicit LineReader(std::string_view text) : text_(text) {}

    bool done() const { return pos_ >= text_.size(); }
    std::size_t position() const { return pos_; }

    std::string_view next() {
        const std::size_t start = pos_;
        if (lineFeed_ < start || lineFeed_ == kNotLooked) {
            const void* found = std::memchr(text_.data() + start, '\n', text_.size() - start);
            lineFeed_ = found ? static_cast<std::size_t>(static_cast<const char*>(found) - text_.data()) : text_.size();
        }
        const void* carriageReturn = std::memchr(text_.data() + start, '\r', lineFeed_ - start);
        const std::size_t end =
            carriageReturn ? static_cast<std::size_t>(static_cast<const char*>(carriageReturn) - text_.data()) : lineFeed_;
        pos_ = end + 1;
        if (carriageReturn && pos_ == lineFeed_) ++pos_;
        return text_.substr(start, end - start);
    }

private:
    static constexpr std::size_t kNotLooked = static_cast<std::size_t>(-1);
    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t lineFeed_ = kNotLooked;  // the first LF at or after pos_, or the text's size
};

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
bool startsLikeBackup(std::string_view text) {
    if (text.size() < kDataUrlPrefix.size()) return false;
    return std::equal(kDataUrlPrefix.begin(), kDataUrlPrefix.end(), text.begin(),
                      [](char prefix, char c) { return prefix == (isLetter(c) ? static_cast<char>(c | 0x20) : c); });
}

}  // namespace

bool startsLikeLinkLines(std::string_view text) {
    const std::size_t first = std::find_if_not(text.begin(), text.end(), isWhiteSpace) - text.begin();
    const std::string_view rest = text.substr(first);
    if (startsLikeBackup(rest) || rest.empty() || !isLetter(rest[0])) return false;
    const std::size_t colon = std::find_if_not(rest.begin() + 1, rest.end(), isSchemeByte) - rest.begin();
    return colon + 1 < rest.size() && rest[colon] == ':' && !isWhiteSpace(rest[colon + 1]);
}

Status importLinkLines(TextBuffer text, std::string_view inputName, SessionSink& sink) {
    OutlineBuilder builder(sink, std::string(inputName));
    builder.reserveWindowsText(windowsTextBound(text.text()));
    bool inGroup = false;
    std::size_t released = 0;
    for (LineReader lines(text.text()); !lines.done();) {
        if (lines.position() - released >= kReleaseEvery) {
            released = lines.position();
            text.releaseBefore(released);
        }
        const std::string_view line = lines.next();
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
