// SPDX-License-Identifier: MIT
#include "export/text_lines.h"

#include "export/record_windows.h"

namespace pellora::exporting {

void appendTextSession(std::string& out, std::span<const json::OutlineWindow> windows, bool first) {
    if (!first) out += '\n';
    out += kSessionHeader;
    for (const json::OutlineWindow& window : windows) {
        if (!window.hasTabList) continue;
        out += '\n';
        out += kWindowHeader;
        for (const json::OutlineTab& tab : window.tabs)
            if (tab.url) out.append("\n").append(*tab.url);
        out += "\n\n";
    }
    out += "\n\n\n";
}

namespace {

void appendSession(StyleRun& run, const json::Value& record) {
    appendTextSession(run.out, readOutline(record, run.outline), run.number == 1);
}

}  // namespace

const StyleWriter kTextLinesWriter{writesNothing, appendSession, writesNothing};

}  // namespace pellora::exporting
