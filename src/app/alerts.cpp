// SPDX-License-Identifier: MIT
#include "app/alerts.h"

#include <QDir>
#include <QMessageBox>

namespace pellora::app {

void MessageBoxAlerts::showImportFailedAlert(const QString& path, const QString& reason) {
    QMessageBox alert(parent_);
    alert.setIcon(QMessageBox::Warning);
    alert.setWindowTitle(QCoreApplication::applicationName());
    alert.setText(tr("Oops, Import failed..."));
    alert.setInformativeText(tr("The file you tried to import was not in the correct format."));
    alert.setDetailedText(tr("File: %1\nReason: %2").arg(QDir::toNativeSeparators(path), reason));
    alert.setStandardButtons(QMessageBox::Ok);
    alert.exec();
}

void MessageBoxAlerts::showSaveFailedAlert(const QString& path, const QString& reason) {
    QMessageBox alert(parent_);
    alert.setIcon(QMessageBox::Critical);
    alert.setWindowTitle(QCoreApplication::applicationName());
    alert.setText(tr("The export could not be saved."));
    alert.setInformativeText(tr("%1\n\n%2").arg(QDir::toNativeSeparators(path), reason));
    alert.setStandardButtons(QMessageBox::Ok);
    alert.exec();
}

}  // namespace pellora::app
