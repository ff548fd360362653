// SPDX-License-Identifier: MIT
#include "app/alerts.h"

#include <QDir>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>

#include <algorithm>

namespace pellora::app {
namespace {

constexpr QChar kZeroWidthSpace(0x200B);
constexpr QChar kNoBreakSpace(0x00A0);
constexpr QChar kNoBreakHyphen(0x2011);

// Every alert is this wide, whatever it says, within the screen: a message box would size
// itself for its main texts, from a few words a line to the whole screen.
int alertWidth(const QMessageBox& box) {
    const QFontMetrics metrics(box.font());
    int width = 72 * metrics.averageCharWidth();
    if (const QScreen* screen = box.screen()) width = std::min(width, screen->availableGeometry().width() * 3 / 4);
    return width;
}

// The room the texts have beside the icon and within the margins.
int textWidth(const QMessageBox& box) {
    const int icon = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
    return alertWidth(box) - icon - 8 * QFontMetrics(box.font()).averageCharWidth();
}

// A spacer across the bottom of the box's grid gives it its width.
void fixWidth(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    grid->addItem(new QSpacerItem(alertWidth(box), 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0,
                  1, grid->columnCount());
}

QString glued(QString name) {
    for (QChar& c : name) {
        if (c == QLatin1Char(' ')) c = kNoBreakSpace;
        else if (c == QLatin1Char('-')) c = kNoBreakHyphen;
    }
    return name;
}

}  // namespace

ImportFailure importFailureOf(ErrorKind kind) {
    switch (kind) {
    case ErrorKind::NotFound: return ImportFailure::Missing;
    case ErrorKind::Unreadable: return ImportFailure::Unreadable;
    case ErrorKind::Refused:
    case ErrorKind::OutputFailed:
    case ErrorKind::Usage: return ImportFailure::Refused;
    }
    return ImportFailure::Refused;
}

QString pathBrokenAtSeparators(const QString& path, const QFontMetrics& metrics, int width) {
    const QChar separator = QDir::separator();
    const QStringList names = QDir::toNativeSeparators(path).split(separator);
    QString out;
    out.reserve(path.size() + 2 * names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (i > 0) out += separator + QString(kZeroWidthSpace);
        out += glued(metrics.elidedText(names[i], Qt::ElideMiddle, width));
    }
    return out;
}

QString MessageBoxAlerts::importFailedMessage(ImportFailure failure) {
    switch (failure) {
    case ImportFailure::Missing: return tr("The file you tried to import is not there.");
    case ImportFailure::Unreadable: return tr("The file you tried to import could not be read.");
    case ImportFailure::Refused: break;
    }
    return tr("The file you tried to import was not in the correct format.");
}

void MessageBoxAlerts::showImportFailedAlert(const QString& path, const QString& reason, ImportFailure failure) {
    QMessageBox alert(parent_);
    alert.setIcon(QMessageBox::Warning);
    alert.setWindowTitle(QCoreApplication::applicationName());
    alert.setText(tr("Oops, Import failed..."));
    const QString why = tr("Reason: %1").arg(reason);
    const QString where = pathBrokenAtSeparators(path, alert.fontMetrics(), textWidth(alert));
    alert.setInformativeText(importFailedMessage(failure) + QStringLiteral("\n\n") + where + QLatin1Char('\n') + why);
    alert.setDetailedText(tr("File: %1").arg(QDir::toNativeSeparators(path)) + QLatin1Char('\n') + why);
    alert.setStandardButtons(QMessageBox::Ok);
    fixWidth(alert);
    alert.exec();
}

void MessageBoxAlerts::showSaveFailedAlert(const QString& path, const QString& reason) {
    QMessageBox alert(parent_);
    alert.setIcon(QMessageBox::Critical);
    alert.setWindowTitle(QCoreApplication::applicationName());
    alert.setText(tr("The export could not be saved."));
    const QString where = pathBrokenAtSeparators(path, alert.fontMetrics(), textWidth(alert));
    alert.setInformativeText(tr("%1\n\n%2").arg(where, reason));
    alert.setDetailedText(tr("File: %1").arg(QDir::toNativeSeparators(path)) + QLatin1Char('\n') +
                          tr("Reason: %1").arg(reason));
    alert.setStandardButtons(QMessageBox::Ok);
    fixWidth(alert);
    alert.exec();
}

}  // namespace pellora::app
