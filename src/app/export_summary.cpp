// SPDX-License-Identifier: MIT
#include "app/export_summary.h"

#include <QCoreApplication>
#include <QLocale>

#include "record/record_windows.h"

namespace pellora::app {
namespace {

// `one` and `many` are marked for lupdate where they are written.
QString counted(qsizetype n, const char* one, const char* many) {
    return n == 1 ? QCoreApplication::translate("ExportSummary", one)
                  : QCoreApplication::translate("ExportSummary", many).arg(QLocale().toString(n));
}

QString duplicates(const ExportSummary& summary) {
    if (!summary.duplicatesLeftOut) return {};
    return QCoreApplication::translate("ExportSummary", " (%1)")
        .arg(counted(summary.duplicateTabsLeftOut, QT_TRANSLATE_NOOP("ExportSummary", "1 duplicate tab left out"),
                  QT_TRANSLATE_NOOP("ExportSummary", "%1 duplicate tabs left out")));
}

QString sessionsWindowsTabs(const ExportSummary& summary) {
    return QCoreApplication::translate("ExportSummary", "%1, %2, %3")
        .arg(counted(summary.sessions, QT_TRANSLATE_NOOP("ExportSummary", "1 session"),
                  QT_TRANSLATE_NOOP("ExportSummary", "%1 sessions")),
             counted(summary.windows, QT_TRANSLATE_NOOP("ExportSummary", "1 window"),
                  QT_TRANSLATE_NOOP("ExportSummary", "%1 windows")), counted(summary.tabs, QT_TRANSLATE_NOOP("ExportSummary", "1 tab"),
                  QT_TRANSLATE_NOOP("ExportSummary", "%1 tabs")));
}

}  // namespace

ExportSummary summarizeRecord(const json::Value& record, record::WindowOutlineReader& reader) {
    const record::WindowCount count = record::countWindows(record::readOutline(record, reader));
    return {1, static_cast<qsizetype>(count.windows), static_cast<qsizetype>(count.tabs)};
}

QString importedStatusText(const ExportSummary& summary) {
    return QCoreApplication::translate("ExportSummary", "Imported %1").arg(sessionsWindowsTabs(summary) + duplicates(summary));
}

QString savedStatusText(const ExportSummary& summary) {
    return QCoreApplication::translate("ExportSummary", "Saved %1 to").arg(sessionsWindowsTabs(summary) + duplicates(summary));
}

}  // namespace pellora::app
