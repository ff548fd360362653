// SPDX-License-Identifier: MIT
#include "app/export_summary.h"

#include <QCoreApplication>
#include <QLocale>

#include "export/record_windows.h"

namespace pellora::app {
namespace {

QString counted(qsizetype n, const char* one, const char* many) {
    return n == 1 ? QCoreApplication::translate("ExportSummary", one)
                  : QCoreApplication::translate("ExportSummary", many).arg(QLocale().toString(n));
}

QString duplicates(const ExportSummary& summary) {
    if (!summary.duplicatesLeftOut) return {};
    return QCoreApplication::translate("ExportSummary", " (%1)")
        .arg(counted(summary.duplicateTabsLeftOut, "1 duplicate tab left out", "%1 duplicate tabs left out"));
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
    return QCoreApplication::translate("ExportSummary", "Imported %1").arg(sessionsWindowsTabs(summary) + duplicates(summary));
}

QString savedStatusText(const ExportSummary& summary) {
    return QCoreApplication::translate("ExportSummary", "Saved %1 to").arg(sessionsWindowsTabs(summary) + duplicates(summary));
}

}  // namespace pellora::app
