// SPDX-License-Identifier: MIT
#include "app/export_summary.h"

#include <QCoreApplication>

#include "export/record_windows.h"
#include "export/text_lines.h"

namespace pellora::app {
namespace {

QString counted(qsizetype n, const char* one, const char* many) {
    return n == 1 ? QCoreApplication::translate("ExportSummary", one)
                  : QCoreApplication::translate("ExportSummary", many).arg(n);
}

QString sessionsWindowsTabs(const ExportSummary& summary) {
    return QCoreApplication::translate("ExportSummary", "%1, %2, %3")
        .arg(counted(summary.sessions, "1 session", "%1 sessions"),
             counted(summary.windows, "1 window", "%1 windows"), counted(summary.tabs, "1 tab", "%1 tabs"));
}

}  // namespace

ExportSummary summarizeRecord(const json::Value& record) {
    ExportSummary summary{1, 0, 0};
    const std::optional<json::Value> windows = exporting::readWindows(record);
    if (!windows) return summary;
    for (const json::Value& window : *windows->asArray()) {
        if (!window.isObject()) continue;
        ++summary.windows;
        const json::Value* tabs = window.find("tabs");
        if (tabs && tabs->isArray()) summary.tabs += static_cast<qsizetype>(tabs->asArray()->size());
    }
    return summary;
}

ExportSummary summarizeTextLines(std::span<const std::string> lines) {
    ExportSummary summary;
    for (const std::string& line : lines) {
        if (line == exporting::kSessionHeader)
            ++summary.sessions;
        else if (line == exporting::kWindowHeader)
            ++summary.windows;
        else if (line != "\n" && line != "\n\n")
            ++summary.tabs;
    }
    return summary;
}

QString importedStatusText(const ExportSummary& summary) {
    return QCoreApplication::translate("ExportSummary", "Imported %1").arg(sessionsWindowsTabs(summary));
}

QString savedStatusText(const ExportSummary& summary) {
    return QCoreApplication::translate("ExportSummary", "Saved %1 to").arg(sessionsWindowsTabs(summary));
}

}  // namespace pellora::app
