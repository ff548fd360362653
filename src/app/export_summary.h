// SPDX-License-Identifier: MIT
// How much an export holds, for the status line after a save.
#pragma once

#include <QString>

#include "import/session_sink.h"

namespace pellora::app {

struct ExportSummary {
    qsizetype sessions = 0;
    qsizetype windows = 0;
    qsizetype tabs = 0;
};

// Counts what the export in the given style holds: the records for the JSON styles
// (their "windows" texts parsed), the collected lines for the text style, nothing for
// any other style.
ExportSummary summarizeExport(int style, const import::DropCollections& collections);

// "Saved 3 sessions, 12 windows, 140 tabs to NAME".
QString savedStatusText(const ExportSummary& summary, const QString& fileName);

}  // namespace pellora::app
