// SPDX-License-Identifier: MIT
#include "app/export_summary.h"

#include <QCoreApplication>

#include "export/record_windows.h"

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

ExportSummary summarizeRecord(const json::Value& record, json::WindowOutlineReader& reader) {
    const exporting::WindowCount count = exporting::countWindows(exporting::readOutline(record, reader));
    return {1, static_cast<qsizetype>(count.windows), static_cast<qsizetype>(count.tabs)};
}

QString importedStatusText(const ExportSummary& summary) {
    return QCoreApplication::translate("ExportSummary", "Imported %1").arg(sessionsWindowsTabs(summary));
}

QString savedStatusText(const ExportSummary& summary) {
    return QCoreApplication::translate("ExportSummary", "Saved %1 to").arg(sessionsWindowsTabs(summary));
}

}  // namespace pellora::app
