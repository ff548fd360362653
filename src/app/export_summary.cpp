// SPDX-License-Identifier: MIT
#include "app/export_summary.h"

#include <QCoreApplication>

#include "export/export_style.h"
#include "export/text_lines.h"
#include "export/record_windows.h"

namespace pellora::app {
namespace {

void countWindows(const json::Value& record, ExportSummary& summary) {
    const std::optional<json::Value> windows = exporting::readWindows(record);
    if (!windows) return;
    for (const json::Value& window : *windows->asArray()) {
        if (!window.isObject()) continue;
        ++summary.windows;
        const json::Value* tabs = window.find("tabs");
        if (tabs && tabs->isArray()) summary.tabs += static_cast<qsizetype>(tabs->asArray()->size());
    }
}

QString counted(qsizetype n, const char* one, const char* many) {
    return n == 1 ? QCoreApplication::translate("ExportSummary", one)
                  : QCoreApplication::translate("ExportSummary", many).arg(n);
}

}  // namespace

ExportSummary summarizeExport(int style, const import::DropCollections& collections) {
    ExportSummary summary;
    const std::optional<exporting::ExportStyle> known = exporting::exportStyleFromStored(style);
    if (!known) return summary;
    if (*known != exporting::ExportStyle::Text) {
        summary.sessions = static_cast<qsizetype>(collections.sessions.size());
        for (const json::Value& record : collections.sessions) countWindows(record, summary);
        return summary;
    }
    for (const std::string& line : collections.sessionsURLS) {
        if (line == exporting::kSessionHeader)
            ++summary.sessions;
        else if (line == exporting::kWindowHeader)
            ++summary.windows;
        else if (line != "\n" && line != "\n\n")
            ++summary.tabs;
    }
    return summary;
}

QString savedStatusText(const ExportSummary& summary, const QString& fileName) {
    return QCoreApplication::translate("ExportSummary", "Saved %1, %2, %3 to %4")
        .arg(counted(summary.sessions, "1 session", "%1 sessions"),
             counted(summary.windows, "1 window", "%1 windows"),
             counted(summary.tabs, "1 tab", "%1 tabs"), fileName);
}

}  // namespace pellora::app
