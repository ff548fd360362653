// SPDX-License-Identifier: MIT
#include "formats/link_lines/link_lines_style.h"

#include <string_view>

#include "platform/byte_set.h"
#include "record/record_windows.h"

namespace pellora::exporting {
namespace {

// A title on one line: each line break, and each CR LF pair, becomes a space.
void appendTitle(std::string& out, std::string_view title) {
    static constexpr ByteSet kLineBreaks("\n\r");
    std::size_t plain = 0;
    for (std::size_t i = kLineBreaks.findIn(title); i < title.size(); i = kLineBreaks.findIn(title, i + 1)) {
        out.append(title, plain, i - plain);
        out += ' ';
        plain = i + 1;
        if (title[i] == '\r' && plain < title.size() && title[plain] == '\n') plain = ++i + 1;
    }
    out.append(title, plain);
}

// Whether the "|" at `i` of the address would be read as the split of its line: " | " in
// it, or a " |" that ends it before the " | " of a title.
bool splitsTheLine(std::string_view address, std::size_t i, bool titled) {
    if (i == 0 || address[i - 1] != ' ') return false;
    return i + 1 < address.size() ? address[i + 1] == ' ' : titled;
}

// An address on one line, read back whole: line breaks and a splitting "|" percent-encoded.
void appendAddress(std::string& out, std::string_view address, bool titled) {
    static constexpr ByteSet kSpecial("\n\r|");
    std::size_t plain = 0;
    for (std::size_t i = kSpecial.findIn(address); i < address.size(); i = kSpecial.findIn(address, i + 1)) {
        const char c = address[i];
        if (c == '|' && !splitsTheLine(address, i, titled)) continue;
        out.append(address, plain, i - plain);
        out += c == '\n' ? "%0A" : c == '\r' ? "%0D" : "%7C";
        plain = i + 1;
    }
    out.append(address, plain);
}

// Whether the text is empty or only spaces and tabs, as a blank line is.
bool blank(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

}  // namespace

std::size_t appendLinkGroups(std::string& out, std::span<const record::OutlineWindow> windows,
                             std::size_t groupsBefore) {
    std::size_t groups = groupsBefore;
    for (const record::OutlineWindow& window : windows) {
        bool started = false;
        for (const record::OutlineTab& tab : window.tabs) {
            if (!tab.url) continue;
            const std::string_view title = tab.title;
            // Its line would read as the blank line between two windows.
            if (title.empty() && blank(*tab.url)) continue;
            if (!started && groups > 0) out += '\n';
            if (!started) ++groups;
            started = true;
            appendAddress(out, *tab.url, !title.empty());
            if (!title.empty()) {
                out += " | ";
                appendTitle(out, title);
            }
            out += '\n';
        }
    }
    return groups;
}

namespace {

class LinkLinesSteps final : public StyleSteps {
public:
    // A window at a time, handed on between them: one record may be a whole large list of links.
    void record(StyleRun& run, const json::Value& record) override {
        const std::span<const record::OutlineWindow> windows = record::readOutline(record, run.outline);
        for (std::size_t i = 0; i < windows.size(); ++i) {
            groups_ = appendLinkGroups(run.out, windows.subspan(i, 1), groups_);
            if (run.handOnWhenFull) run.handOnWhenFull();
        }
    }

private:
    std::size_t groups_ = 0;  // blocks written so far: the next one starts after a blank line
};

}  // namespace

const StyleWriter kLinkLinesWriter{beginSteps<LinkLinesSteps>};

}  // namespace pellora::exporting
