// SPDX-License-Identifier: MIT
#include "formats/text/text_style.h"

#include "record/record_windows.h"

namespace pellora::exporting {
namespace {

void appendSessionStart(std::string& out, bool first) {
    if (!first) out += '\n';
    out += kSessionHeader;
}

void appendWindow(std::string& out, const record::OutlineWindow& window) {
    if (!window.hasTabList) return;
    out += '\n';
    out += kWindowHeader;
    for (const record::OutlineTab& tab : window.tabs)
        if (tab.url) out.append("\n").append(*tab.url);
    out += "\n\n";
}

void appendSessionEnd(std::string& out) { out += "\n\n\n"; }

// A window at a time, handed on between them: one record may be a whole large session.
void appendSession(StyleRun& run, const json::Value& record) {
    const std::span<const record::OutlineWindow> windows = record::readOutline(record, run.outline);
    appendSessionStart(run.out, run.number == 1);
    for (const record::OutlineWindow& window : windows) {
        appendWindow(run.out, window);
        if (run.handOnWhenFull) run.handOnWhenFull();
    }
    appendSessionEnd(run.out);
}

}  // namespace

void appendTextSession(std::string& out, std::span<const record::OutlineWindow> windows, bool first) {
    appendSessionStart(out, first);
    for (const record::OutlineWindow& window : windows) appendWindow(out, window);
    appendSessionEnd(out);
}

const StyleWriter kTextLinesWriter{beginSteps<StatelessSteps<writesNothing, appendSession, writesNothing>>};

}  // namespace pellora::exporting
