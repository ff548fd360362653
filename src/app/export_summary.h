// SPDX-License-Identifier: MIT
// How much an export holds, for the status line: counted as the records arrive, on the
// thread that imports them.
#pragma once

#include <QString>

#include "platform/json_value.h"
#include "record/window_outline.h"

namespace pellora::app {

struct ExportSummary {
    qsizetype sessions = 0;
    qsizetype windows = 0;
    qsizetype tabs = 0;
    // Tabs whose address came before in the drop, left out; told only when leaving them
    // out was chosen.
    bool duplicatesLeftOut = false;
    qsizetype duplicateTabsLeftOut = 0;

    ExportSummary& operator+=(const ExportSummary& more) {
        sessions += more.sessions;
        windows += more.windows;
        tabs += more.tabs;
        duplicatesLeftOut = duplicatesLeftOut || more.duplicatesLeftOut;
        duplicateTabsLeftOut += more.duplicateTabsLeftOut;
        return *this;
    }
    friend bool operator==(const ExportSummary&, const ExportSummary&) = default;
};

// One session and the windows and tabs of its "windows" text, counted as the renderers and
// pellora-convert --list count them (the windows outline).
ExportSummary summarizeRecord(const json::Value& record, record::WindowOutlineReader& reader);

// "Imported 3 sessions, 12 windows, 1,140 tabs", numbers in the locale's manner, and
// " (5 duplicate tabs left out)" when they were left out.
QString importedStatusText(const ExportSummary& summary);
// "Saved 3 sessions, 12 windows, 1,140 tabs to" (and the duplicates likewise): the file
// name follows on a line of its own.
QString savedStatusText(const ExportSummary& summary);

}  // namespace pellora::app
