// SPDX-License-Identifier: MIT
#include "app/app_delegate.h"

#include "app/duplicate_tabs_setting.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>

#include <filesystem>
#include <iostream>

#include "app/accepted_files.h"
#include "app/alerts.h"
#include "app/remembered_folders.h"
#include "app/save_dialog.h"
#include "export/export_writer.h"
#include "platform/atomic_write.h"
#include "ui/gradient_view.h"
#include "ui/status_area.h"

namespace pellora::app {
namespace {

std::filesystem::path toFileSystemPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// One line, whatever the path holds.
std::string oneLine(QString text) {
    for (QChar& c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) c = QLatin1Char(' ');
    }
    return text.toStdString();
}

QString fromTable(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QString dataSize(qint64 bytes) { return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat); }

}  // namespace

// The drop being imported.
struct AppDelegate::Drop {
    DropImport* import = nullptr;  // a child of the controller
    qsizetype filesDone = 0;
    qint64 bytesDone = 0;
    bool anyImported = false;
    bool progressShown = false;
    ExportSummary summary;  // what the records collected so far hold
};

const QStringList AppDelegate::kAcceptedFileExtensions = acceptedFileExtensions();

AppDelegate::AppDelegate(Alerts& alerts, SaveDialog& saveDialog, QObject* parent)
    : QObject(parent), alerts_(alerts), saveDialog_(saveDialog), report_(&std::cout) {
    progressTimer_.setSingleShot(true);
    connect(&progressTimer_, &QTimer::timeout, this, &AppDelegate::showProgress);
}

AppDelegate::~AppDelegate() {
    if (window_) window_->removeEventFilter(this);
    // The drops' imports are children: each waits for its thread as it goes.
}

void applyButtonTitleColour(QAbstractButton* button) {
    if (!button) return;
    QPalette palette = button->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, Qt::white);
        palette.setColor(group, QPalette::ButtonText, Qt::white);
    }
    button->setPalette(palette);
}

void AppDelegate::setExportStyleButtons(const QList<QAbstractButton*>& buttons) {
    exportStyleButtons_.clear();
    for (QAbstractButton* button : buttons) exportStyleButtons_.append(button);
}

void AppDelegate::setStatusArea(ui::StatusArea* status) {
    if (status_) disconnect(status_, nullptr, this, nullptr);
    status_ = status;
    if (status_) connect(status_, &ui::StatusArea::cancelRequested, this, &AppDelegate::cancelImport);
}

void AppDelegate::setUpWindow() {
    if (dropView_) {
        connect(dropView_, &ui::DropView::filesDropped, this, &AppDelegate::importDroppedFiles,
                Qt::UniqueConnection);
        dropView_->setAcceptedFileExtensions(kAcceptedFileExtensions);
        connect(dropView_, &ui::DropView::clicked, this, &AppDelegate::chooseFilesToImport,
                Qt::UniqueConnection);
    }
    if (window_) {
        window_->installEventFilter(this);
        window_->setProperty(ui::GradientView::kMovableByBackgroundProperty, true);
    }
    for (QAbstractButton* button : exportStyleButtons_) applyButtonTitleColour(button);
    restoreExportStyle();
}

bool AppDelegate::eventFilter(QObject* watched, QEvent* event) {
    // Closing the main window quits, also while save dialogs are open.
    if (watched == window_ && event->type() == QEvent::Close) QCoreApplication::quit();
    return QObject::eventFilter(watched, event);
}

void AppDelegate::importDroppedFiles(const QStringList& paths) {
    if (paths.isEmpty()) return;
    if (drop_ || !waitingDrops_.isEmpty())
        waitingDrops_.append(paths);
    else
        startDrop(paths);
}

void AppDelegate::importCommandLineFiles(const QStringList& paths) {
    QStringList absolute;
    QStringList refused;
    for (const QString& path : paths) {
        absolute.append(QFileInfo(path).absoluteFilePath());
        if (!ui::DropView::extensionAccepted(path, kAcceptedFileExtensions)) refused.append(absolute.back());
    }
    for (const QString& path : refused)
        reportLine(path, refusedExtensionReason().toStdString());
    if (!refused.isEmpty() && status_) status_->showMessage(refusedFilesMessage(), fileNamesListed(refused));
    if (refused.isEmpty()) importDroppedFiles(absolute);
}

void AppDelegate::startDrop(const QStringList& paths) {
    records_.clear();
    setStatus(QString());
    drop_ = std::make_unique<Drop>();
    auto* import = new DropImport(paths, storedLeaveOutDuplicateTabs(), this);
    drop_->import = import;
    // Whatever a drop that has ended still hands over is ignored.
    connect(import, &DropImport::recordsRead, this, [this, import](const RecordBatchHandle& batch) {
        if (drop_ && drop_->import == import) deliverRecords(batch);
    });
    connect(import, &DropImport::fileImported, this, [this, import](qsizetype index, const Status& imported) {
        if (drop_ && drop_->import == import) fileImported(index, imported);
    });
    connect(import, &DropImport::finished, import, &QObject::deleteLater);
    progressTimer_.start(progressDelay_);
    readFirstFileWhenAlone(import);
}

void AppDelegate::readFirstFileWhenAlone(DropImport* import) {
    // The core is not made for two threads at once: a cancelled drop's thread, still
    // reading its file, ends before this drop's first file is read.
    for (DropImport* other : findChildren<DropImport*>(Qt::FindDirectChildrenOnly)) {
        if (other != import && other->running()) {
            connect(other, &DropImport::finished, import, [this, import] { readFirstFileWhenAlone(import); },
                    Qt::SingleShotConnection);
            return;
        }
    }
    if (drop_ && drop_->import == import) import->readFile(0);
}

void AppDelegate::deliverRecords(const RecordBatchHandle& batch) {
    records_.reserve(records_.size() + batch->records.size());
    for (import::SessionRecord& record : batch->records) records_.push_back(std::move(record));
    batch->records.clear();
    drop_->summary += batch->summary;
}

void AppDelegate::fileImported(qsizetype index, const Status& imported) {
    DropImport* import = drop_->import;
    const QString path = import->paths().at(index);
    drop_->filesDone = index + 1;
    drop_->bytesDone += import->sizes().at(static_cast<std::size_t>(index));
    if (drop_->progressShown) showProgress();

    if (imported) {
        drop_->anyImported = true;
    } else {
        if (imported.kind() == ErrorKind::NotFound || imported.kind() == ErrorKind::Unreadable)
            reportLine(path, imported.reason());
        // Modal: the next file is read only once the user has dismissed it.
        alerts_.showImportFailedAlert(path, QString::fromStdString(imported.reason()),
                                      importFailureOf(imported.kind()));
        if (!drop_ || drop_->import != import) return;  // ended while the alert was open
    }
    if (index + 1 < import->paths().size())
        import->readFile(index + 1);
    else
        endDrop();
}

void AppDelegate::endDrop() {
    progressTimer_.stop();
    drop_->import->cancel();  // its thread ends; the import deletes itself then
    if (drop_->anyImported)
        exportSessions();
    else
        setStatus(QString());
    records_.clear();
    drop_.reset();
    emit dropFinished();
    startNextDrop();
}

void AppDelegate::cancelImport() {
    if (!drop_) return;
    progressTimer_.stop();
    drop_->import->cancel();
    records_.clear();
    drop_.reset();
    setStatus(tr("Import cancelled"));
    emit dropFinished();
    startNextDrop();
}

void AppDelegate::startNextDrop() {
    if (!drop_ && !waitingDrops_.isEmpty()) startDrop(waitingDrops_.takeFirst());
}

void AppDelegate::showProgress() {
    if (!drop_ || !status_) return;
    drop_->progressShown = true;
    const DropImport& import = *drop_->import;
    status_->showProgress(tr("Importing: %1 of %2 files, %3 of %4")
                              .arg(QString::number(drop_->filesDone), QString::number(import.paths().size()),
                                   dataSize(drop_->bytesDone), dataSize(import.totalBytes())),
                          drop_->bytesDone, import.totalBytes());
}

void AppDelegate::exportSessions() {
    const std::optional<exporting::ExportStyle> style = exporting::exportStyleFromStored(storedExportStyle());
    const ExportSummary summary = style ? drop_->summary : ExportSummary{};
    // The save takes the records themselves: the export is rendered straight into the
    // chosen file, never held whole beside them.
    auto records = std::make_shared<std::vector<import::SessionRecord>>(std::move(records_));
    records_.clear();
    const QString suffix = fromTable(exporting::exportStyleInfo(style.value_or(exporting::kDefaultExportStyle)).suffix);
    const QString imported = importedStatusText(summary);
    setStatus(imported);

    const SaveRequest request{defaultExportName() + suffix, rememberedFolder(kLastSaveFolderKey), suffix};
    QPointer<AppDelegate> self(this);
    saveDialog_.open(request, [self, style, records, summary, suffix, imported](std::optional<QString> chosen) {
        if (self && chosen) {
            self->finishSave(withSuffix(*chosen, suffix), style, *records, summary);
        } else if (self && self->status_ && self->status_->text() == imported) {
            self->setStatus(QString());  // nothing saved: the line no longer says anything true
        }
        *records = {};
    });
}

void AppDelegate::finishSave(const QString& path, std::optional<exporting::ExportStyle> style,
                             const std::vector<import::SessionRecord>& records,
                             const ExportSummary& summary) {
    Result<AtomicFileWriter> file = AtomicFileWriter::create(toFileSystemPath(path));
    Status written = file ? Status() : Status(file.error());
    if (written) {
        exporting::ExportWriter writer(style, [&file](std::string_view piece) { return file.value().write(piece); });
        writer.appendAll(records);
        written = writer.finish();
        if (written) written = file.value().commit();
    }
    if (!written) {
        if (!(drop_ && drop_->progressShown)) setStatus(QString());
        reportLine(path, written.reason());
        alerts_.showSaveFailedAlert(path, QString::fromStdString(written.reason()));
        return;
    }
    rememberFolderOf(kLastSaveFolderKey, path);
    // A drop that shows its progress keeps the line.
    if (status_ && !(drop_ && drop_->progressShown)) {
        status_->showMessage(savedStatusText(summary), QFileInfo(path).fileName());
        status_->offerFile(QFileInfo(path).absoluteFilePath());
    }
}

void AppDelegate::reportLine(const QString& path, const std::string& reason) {
    *report_ << oneLine(QDir::toNativeSeparators(path) + QStringLiteral(": ") + QString::fromStdString(reason))
             << std::endl;
}

void AppDelegate::setStatus(const QString& text) {
    if (status_) status_->showMessage(text);
}

void AppDelegate::setExportStyle(QAbstractButton* button) {
    QSettings settings;
    const QString identifier = button ? button->objectName() : QString();
    if (const auto style = exporting::exportStyleNamed(identifier.toStdString()))
        settings.setValue(kExportStyleKey, exporting::storedValue(*style));
    settings.sync();
}

void AppDelegate::restoreExportStyle() {
    QSettings settings;
    if (!settings.contains(kExportStyleKey)) {
        settings.setValue(kExportStyleKey, exporting::storedValue(exporting::kDefaultExportStyle));
        settings.sync();
    }
    const std::optional<exporting::ExportStyle> style =
        exporting::exportStyleFromStored(settings.value(kExportStyleKey).toInt());
    if (!style) return;  // a value no style has: no button on, the value kept
    const QString name = fromTable(exporting::exportStyleInfo(*style).name);
    for (QAbstractButton* button : exportStyleButtons_) {
        if (button && button->objectName() == name) button->setChecked(true);
    }
}

void AppDelegate::chooseFilesToImport() {
    const QStringList paths = QFileDialog::getOpenFileNames(window_, tr("Import Sessions"),
                                                            rememberedFolder(kLastImportFolderKey),
                                                            openDialogFilter());
    if (!paths.isEmpty()) rememberFolderOf(kLastImportFolderKey, paths.front());
    importChosenFiles(paths);
}

void AppDelegate::importChosenFiles(const QStringList& paths) {
    QStringList accepted;
    for (const QString& path : paths) {
        if (ui::DropView::extensionAccepted(path, kAcceptedFileExtensions))
            accepted.append(path);
        else
            alerts_.showImportFailedAlert(path, refusedExtensionReason(), ImportFailure::Refused);
    }
    importDroppedFiles(accepted);
}

}  // namespace pellora::app
