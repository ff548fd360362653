// SPDX-License-Identifier: MIT
#include "app/save_dialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QStandardPaths>

#include <utility>

#include "formats/export_styles.h"
#include "platform/local_time.h"

namespace pellora::app {
namespace {

// Makes sure that what the user accepts ends in the suffix before the dialog checks for
// an existing file: the dialog adds its default suffix only to names without any, and a
// dated name such as "... 14.03.22" looks as if it had one. (A desktop's own dialog asks
// its own questions; the suffix is enforced again once it has closed.)
class SuffixSaveDialog final : public QFileDialog {
public:
    SuffixSaveDialog(QWidget* parent, QString suffix) : QFileDialog(parent), suffix_(std::move(suffix)) {}

    const QString& suffix() const { return suffix_; }
    void setSuffix(const QString& suffix) {
        const QStringList files = selectedFiles();
        const QString name = files.size() == 1 ? QFileInfo(files.front()).fileName() : QString();
        const QString old = std::exchange(suffix_, suffix);
        setNameFilter(fileTypeFilter(suffix_));
        setDefaultSuffix(suffix_.mid(1));
        if (!name.isEmpty() && name.endsWith(old, Qt::CaseInsensitive))
            selectFile(name.left(name.size() - old.size()) + suffix_);
    }

protected:
    void accept() override {
        const QStringList files = selectedFiles();
        if (files.size() == 1) {
            const QString& chosen = files.front();
            if (!QFileInfo(chosen).isDir() && !chosen.endsWith(suffix_, Qt::CaseInsensitive))
                selectFile(withSuffix(chosen, suffix_));
        }
        QFileDialog::accept();
    }

private:
    QString suffix_;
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

QString withSuffix(const QString& path, const QString& suffix) {
    return path.endsWith(suffix, Qt::CaseInsensitive) ? path : path + suffix;
}

QString fileTypeFilter(const QString& suffix) {
    // The first style with the suffix names its files (the style table's texts are marked
    // for lupdate by the build, style_texts.cpp).
    QByteArray kind = QT_TRANSLATE_NOOP("SaveDialog", "Export");
    for (const exporting::ExportStyleInfo& info : exporting::kExportStyles) {
        if (suffix.compare(QLatin1String(info.suffix.data(), static_cast<qsizetype>(info.suffix.size())),
                           Qt::CaseInsensitive) == 0) {
            kind = QByteArray(info.fileType.data(), static_cast<qsizetype>(info.fileType.size()));
            break;
        }
    }
    return QStringLiteral("%1 (*%2)").arg(QCoreApplication::translate("SaveDialog", kind.constData()), suffix);
}

void FileSaveDialog::open(const SaveRequest& request, SaveCompletion completion) {
    openFileDialog(request, std::move(completion));
}

void FileSaveDialog::changeSuffix(const QString& suffix) {
    if (auto* dialog = dynamic_cast<SuffixSaveDialog*>(open_.data())) dialog->setSuffix(suffix);
}

QSize FileSaveDialog::sizeForFont(const QFontMetrics& metrics) {
    return {metrics.averageCharWidth() * 100, metrics.lineSpacing() * 28};
}

QFileDialog* FileSaveDialog::openFileDialog(const SaveRequest& request, SaveCompletion completion) {
    auto* dialog = new SuffixSaveDialog(parent_, request.suffix);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::NonModal);
    dialog->setWindowTitle(QCoreApplication::translate("SaveDialog", "Save Export"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(fileTypeFilter(request.suffix));
    dialog->setDefaultSuffix(request.suffix.mid(1));
    dialog->setDirectory(request.startFolder);
    dialog->selectFile(request.defaultName);
    dialog->resize(dialog->sizeHint().expandedTo(sizeForFont(dialog->fontMetrics())));
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, completion = std::move(completion)](int result) {
        if (result == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
            completion(withSuffix(dialog->selectedFiles().front(), dialog->suffix()));
        else
            completion(std::nullopt);
    });
    open_ = dialog;
    dialog->show();
    return dialog;
}

}  // namespace pellora::app
