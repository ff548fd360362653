// SPDX-License-Identifier: MIT
#include "app/alerts.h"

#include <QDir>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>

#include <algorithm>

namespace pellora::app {
namespace {

// A message box sizes itself for its main texts only, which leaves a path or a reason in
// its details a few words to a line. A spacer across the bottom of its grid gives it the
// width of the longest of `lines`, within bounds that keep it a dialog.
void widenFor(QMessageBox& box, const QStringList& lines) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    const QFontMetrics metrics(box.font());
    int widest = 0;
    for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
    const int least = 45 * metrics.averageCharWidth();
    int most = 120 * metrics.averageCharWidth();
    if (const QScreen* screen = box.screen()) most = std::min(most, screen->availableGeometry().width() * 3 / 4);
    const int width = std::clamp(widest + 4 * metrics.averageCharWidth(), std::min(least, most), most);
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

}  // namespace

void MessageBoxAlerts::showImportFailedAlert(const QString& path, const QString& reason) {
    QMessageBox alert(parent_);
    alert.setIcon(QMessageBox::Warning);
    alert.setWindowTitle(QCoreApplication::applicationName());
    alert.setText(tr("Oops, Import failed..."));
    alert.setInformativeText(tr("The file you tried to import was not in the correct format."));
    const QString file = tr("File: %1").arg(QDir::toNativeSeparators(path));
    const QString why = tr("Reason: %1").arg(reason);
    alert.setDetailedText(file + QLatin1Char('\n') + why);
    alert.setStandardButtons(QMessageBox::Ok);
    widenFor(alert, {file, why});
    alert.exec();
}

void MessageBoxAlerts::showSaveFailedAlert(const QString& path, const QString& reason) {
    QMessageBox alert(parent_);
    alert.setIcon(QMessageBox::Critical);
    alert.setWindowTitle(QCoreApplication::applicationName());
    alert.setText(tr("The export could not be saved."));
    const QString where = QDir::toNativeSeparators(path);
    alert.setInformativeText(tr("%1\n\n%2").arg(where, reason));
    alert.setStandardButtons(QMessageBox::Ok);
    widenFor(alert, {where, reason});
    alert.exec();
}

}  // namespace pellora::app
