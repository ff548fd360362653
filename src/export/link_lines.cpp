// SPDX-License-Identifier: MIT
#include "export/link_lines.h"

#include <string_view>

#include "export/byte_set.h"
#include "export/record_windows.h"

namespace pellora::exporting {
namespace {

void appendOnOneLine(std::string& out, std::string_view text, bool percentEncode) {
    static constexpr ByteSet kLineBreaks("\n\r");
    std::size_t plain = 0;
    for (std::size_t i = kLineBreaks.findIn(text); i < text.size(); i = kLineBreaks.findIn(text, i + 1)) {
        const char c = text[i];
        out.append(text, plain, i - plain);
        plain = i + 1;
        if (percentEncode) {
            out += c == '\n' ? "%0A" : "%0D";
        } else {
            out += ' ';
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') plain = ++i + 1;
        }
    }
    out.append(text, plain);
}

}  // namespace

std::size_t appendLinkGroups(std::string& out, std::span<const json::OutlineWindow> windows,
                             std::size_t groupsBefore) {
    std::size_t groups = groupsBefore;
    for (const json::OutlineWindow& window : windows) {
        bool started = false;
        for (const json::OutlineTab& tab : window.tabs) {
            if (!tab.url) continue;
            const std::string_view title = tab.title;
            // Its line would be empty, and read as the blank line between two windows.
            if (tab.url->empty() && title.empty()) continue;
            if (!started && groups > 0) out += '\n';
            if (!started) ++groups;
            started = true;
            appendOnOneLine(out, *tab.url, true);
            if (!title.empty()) {
                out += " | ";
                appendOnOneLine(out, title, false);
            }
            out += '\n';
        }
    }
    return groups;
}

namespace {

void appendGroups(StyleRun& run, const json::Value& record) {
    run.carried = appendLinkGroups(run.out, readOutline(record, run.outline), run.carried);
}

}  // namespace

const StyleWriter kLinkLinesWriter{writesNothing, appendGroups, writesNothing};

}  // namespace pellora::exporting
