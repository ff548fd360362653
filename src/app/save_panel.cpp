// SPDX-License-Identifier: MIT
#include "app/save_panel.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/local_time.h"

namespace pellora::app {
namespace {

const QString kTxtSuffix = QStringLiteral(".txt");

// Makes sure that what the user accepts ends in ".txt" before the dialog checks for an
// existing file: the dialog adds its default suffix only to names without any, and a
// dated name such as "... 14.03.22" looks as if it had one.
class TxtSaveDialog final : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

protected:
    void accept() override {
        const QStringList files = selectedFiles();
        if (files.size() == 1) {
            const QString& chosen = files.front();
            if (!QFileInfo(chosen).isDir() && !chosen.endsWith(kTxtSuffix, Qt::CaseInsensitive))
                selectFile(withTxtExtension(chosen));
        }
        QFileDialog::accept();
    }
};

}  // namespace

QString defaultExportName(const QString& localDateTime) {
    QString date = localDateTime;
    date.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char(':'), QLatin1Char('.'));
    return QStringLiteral("Pellora - ") + date;
}

QString defaultExportName() { return defaultExportName(QString::fromStdString(formatLocalDateTimeNow())); }

QString exportStartFolder() {
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!desktop.isEmpty() && QFileInfo(desktop).isDir()) return desktop;
    return QDir::homePath();
}

QString withTxtExtension(const QString& path) {
    return path.endsWith(kTxtSuffix, Qt::CaseInsensitive) ? path : path + kTxtSuffix;
}

void FileDialogSavePanel::beginSave(const SaveRequest& request, SaveCompletion completion) {
    open(request, std::move(completion));
}

QFileDialog* FileDialogSavePanel::open(const SaveRequest& request, SaveCompletion completion) {
    auto* dialog = new TxtSaveDialog(parent_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::NonModal);
    dialog->setWindowTitle(QFileDialog::tr("Save Export"));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(QFileDialog::tr("Text (*.txt)"));
    dialog->setDefaultSuffix(QStringLiteral("txt"));
    dialog->setDirectory(request.startFolder);
    dialog->selectFile(request.defaultName);
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, completion = std::move(completion)](int result) {
        if (result == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
            completion(withTxtExtension(dialog->selectedFiles().front()));
        else
            completion(std::nullopt);
    });
    dialog->show();
    return dialog;
}

}  // namespace pellora::app
