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
#include <QMessageBox>
#include <QSettings>

#include <iostream>

#include "app/accepted_files.h"
#include "app/alerts.h"
#include "app/export_save.h"
#include "app/remembered_folders.h"
#include "app/save_dialog.h"
#include "ui/gradient_view.h"
#include "ui/status_area.h"

namespace pellora::app {
namespace {

// One line, whatever the path holds.
std::string oneLine(QString text) {
    for (QChar& c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) c = QLatin1Char(' ');
    }
    return text.toStdString();
}

QString fromTable(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QString dataSize(qint64 bytes) { return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat); }

QString number(qint64 n) { return QLocale().toString(n); }

QString suffixOf(std::optional<exporting::ExportStyle> style) {
    return fromTable(exporting::exportStyleInfo(style.value_or(exporting::kDefaultExportStyle)).suffix);
}

std::optional<exporting::ExportStyle> selectedStyle() {
    return exporting::exportStyleFromStored(storedExportStyle());
}

}  // namespace

// The drop being imported.
struct AppDelegate::Drop {
    DropImport* import = nullptr;  // a child of the controller
    qsizetype filesDone = 0;
    qint64 bytesDone = 0;    // of the files done
    qint64 bytesInFile = 0;  // of the file being read, as far as its importer tells
    bool anyImported = false;
    bool progressShown = false;
    ExportSummary summary;  // what the records collected so far hold
};

// A drop's records from the opening of its save dialog to the end of its save.
struct AppDelegate::PendingExport {
    std::vector<import::SessionRecord> records;  // until the save takes them
    std::vector<std::size_t> numbers;            // each one's number in the drop
    ExportSummary summary;
    std::unique_ptr<ExportSave> save;  // once the user has chosen the file
};

const QStringList AppDelegate::kAcceptedFileExtensions = acceptedFileExtensions();
const QStringList AppDelegate::kAcceptedFileNames = acceptedFileNamePatterns();

AppDelegate::AppDelegate(Alerts& alerts, SaveDialog& saveDialog, QObject* parent)
    : QObject(parent), alerts_(alerts), saveDialog_(saveDialog), report_(&std::cout) {
    progressTimer_.setSingleShot(true);
    connect(&progressTimer_, &QTimer::timeout, this, &AppDelegate::showProgress);
}

AppDelegate::~AppDelegate() {
    if (window_) window_->removeEventFilter(this);
    // The drops' imports are children: each waits for its thread as it goes. A save being
    // written is cancelled and waited for by its own going.
}

bool AppDelegate::saving() const { return export_ && export_->save; }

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
    if (!quitQuestion_) {
        quitQuestion_ = [this] {
            return QMessageBox::question(window_, tr("Quit Pellora"),
                                         tr("The export of the last drop has not been saved. Quit without saving it?"),
                                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
        };
    }
}

void AppDelegate::setUpWindow() {
    if (dropView_) {
        connect(dropView_, &ui::DropView::filesDropped, this, &AppDelegate::importDroppedFiles,
                Qt::UniqueConnection);
        dropView_->setAcceptedFileExtensions(kAcceptedFileExtensions);
        dropView_->setAcceptedFileNames(kAcceptedFileNames);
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
    // Closing the main window quits; an export not yet saved is given up only when the
    // user says so.
    if (watched == window_ && event->type() == QEvent::Close) {
        if (!mayClose()) {
            event->ignore();
            return true;
        }
        QCoreApplication::quit();
    }
    return QObject::eventFilter(watched, event);
}

bool AppDelegate::mayClose() {
    if (!export_) return true;
    if (quitQuestion_ && !quitQuestion_()) return false;
    if (export_ && export_->save) export_->save->cancel();  // the target keeps its old bytes
    return true;
}

void AppDelegate::importDroppedFiles(const QStringList& paths) {
    if (paths.isEmpty()) return;
    if (drop_ || export_ || !waitingDrops_.isEmpty())
        queueDrop(paths);
    else
        startDrop(paths);
}

void AppDelegate::queueDrop(const QStringList& paths) {
    waitingDrops_.append(paths);
    // The line says that it waits, whatever holds it up.
    if (drop_ && drop_->progressShown)
        showProgress();
    else if (export_ && !export_->save && status_)
        setStatus(importedStatusText(export_->summary), waitingText());
}

QString AppDelegate::waitingText() const {
    const qsizetype n = waitingDrops_.size();
    if (n == 0) return {};
    return n == 1 ? tr("1 more drop waiting") : tr("%1 more drops waiting").arg(number(n));
}

void AppDelegate::importCommandLineFiles(const QStringList& paths) {
    QStringList absolute;
    QStringList refused;
    for (const QString& path : paths) {
        absolute.append(QFileInfo(path).absoluteFilePath());
        if (!ui::DropView::fileAccepted(path, kAcceptedFileExtensions, kAcceptedFileNames)) refused.append(absolute.back());
    }
    for (const QString& path : refused)
        reportLine(path, refusedExtensionReason().toStdString());
    if (!refused.isEmpty() && status_) status_->showMessage(refusedFilesMessage(), fileNamesListed(refused));
    if (refused.isEmpty()) importDroppedFiles(absolute);
}

void AppDelegate::startDrop(const QStringList& paths, bool waited) {
    records_.clear();
    numbers_.clear();
    // A drop that waited leaves the line to the drop before it until it has news.
    if (!waited) setStatus(QString());
    drop_ = std::make_unique<Drop>();
    const bool leaveOutDuplicates = storedLeaveOutDuplicateTabs();
    drop_->summary.duplicatesLeftOut = leaveOutDuplicates;
    auto* import = new DropImport(paths, leaveOutDuplicates, this);
    drop_->import = import;
    // Whatever a drop that has ended still hands over is ignored.
    connect(import, &DropImport::recordsRead, this, [this, import](const RecordBatchHandle& batch) {
        if (drop_ && drop_->import == import) deliverRecords(batch);
    });
    connect(import, &DropImport::fileImported, this, [this, import](qsizetype index, const Status& imported) {
        if (drop_ && drop_->import == import) fileImported(index, imported);
    });
    connect(import, &DropImport::fileProgress, this, [this, import](qsizetype, qint64 bytesRead) {
        if (!drop_ || drop_->import != import) return;
        drop_->bytesInFile = bytesRead;
        if (drop_->progressShown) showProgress();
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
    numbers_.insert(numbers_.end(), batch->numbers.begin(), batch->numbers.end());
    batch->records.clear();
    batch->numbers.clear();
    drop_->summary += batch->summary;
}

void AppDelegate::fileImported(qsizetype index, const Status& imported) {
    DropImport* import = drop_->import;
    const QString path = import->paths().at(index);
    drop_->filesDone = index + 1;
    drop_->bytesDone += import->sizes().at(static_cast<std::size_t>(index));
    drop_->bytesInFile = 0;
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
        setStatus(QString(), waitingText());
    records_.clear();
    numbers_.clear();
    drop_.reset();
    emit dropFinished();
    startNextDrop();
}

void AppDelegate::cancelImport() {
    if (!drop_) {
        if (saving()) export_->save->cancel();  // its end says so in the line
        return;
    }
    progressTimer_.stop();
    drop_->import->cancel();
    records_.clear();
    numbers_.clear();
    drop_.reset();
    setStatus(tr("Import cancelled"), waitingText());
    emit dropFinished();
    startNextDrop();
}

void AppDelegate::startNextDrop() {
    if (drop_ || export_ || waitingDrops_.isEmpty()) return;
    startDrop(waitingDrops_.takeFirst(), true);
}

void AppDelegate::showProgress() {
    if (!drop_ || !status_) return;
    drop_->progressShown = true;
    const DropImport& import = *drop_->import;
    // What a file's importer told of it is capped below its size: the file is done only
    // when it is done.
    const qint64 size = drop_->filesDone < import.paths().size()
                            ? import.sizes().at(static_cast<std::size_t>(drop_->filesDone))
                            : 0;
    const qint64 done = drop_->bytesDone + std::min(drop_->bytesInFile, size - size / 100);
    QString text = tr("Importing: %1 of %2 files, %3 of %4")
                       .arg(number(drop_->filesDone), number(import.paths().size()), dataSize(done),
                            dataSize(import.totalBytes()));
    if (!waitingDrops_.isEmpty()) text = tr("%1 (%2)").arg(text, waitingText());
    status_->showProgress(text, done, import.totalBytes());
}

void AppDelegate::exportSessions() {
    export_ = std::make_unique<PendingExport>();
    export_->records = std::move(records_);
    export_->numbers = std::move(numbers_);
    records_.clear();
    numbers_.clear();
    export_->summary = drop_->summary;
    setStatus(importedStatusText(export_->summary), waitingText());

    // The suffix proposed is the selected style's; the dialog follows a change of style.
    const QString suffix = suffixOf(selectedStyle());
    const SaveRequest request{defaultExportName() + suffix, rememberedFolder(kLastSaveFolderKey), suffix};
    QPointer<AppDelegate> self(this);
    saveDialog_.open(request, [self](std::optional<QString> chosen) {
        if (self) self->saveChosen(std::move(chosen));
    });
}

void AppDelegate::saveChosen(std::optional<QString> chosen) {
    if (!export_ || export_->save) return;
    if (!chosen) {
        setStatus(tr("Export not saved"), waitingText());
        endExport();
        return;
    }
    // The style selected now is the style of the whole export.
    const std::optional<exporting::ExportStyle> style = selectedStyle();
    if (!style) export_->summary = {};
    const QString path = withSuffix(*chosen, suffixOf(style));
    export_->save = std::make_unique<ExportSave>(path, style, std::move(export_->records), std::move(export_->numbers));
    ExportSave* save = export_->save.get();
    connect(save, &ExportSave::progressed, this, &AppDelegate::showSaveProgress);
    connect(save, &ExportSave::finished, this, &AppDelegate::saveFinished);
    showSaveProgress(0, save->total());
    emit saveStarting(save);
    save->start();
}

void AppDelegate::showSaveProgress(qsizetype written, qsizetype total) {
    if (!status_ || !saving()) return;
    QString text = tr("Saving: %1 of %2 sessions").arg(number(written), number(total));
    if (!waitingDrops_.isEmpty()) text = tr("%1 (%2)").arg(text, waitingText());
    status_->showProgress(text, written, total);
}

void AppDelegate::saveFinished(const Status& saved) {
    if (!saving()) return;
    const QString path = export_->save->path();
    const QString name = QFileInfo(path).fileName();
    if (saved) {
        rememberFolderOf(kLastSaveFolderKey, path);
        if (status_) {
            status_->showMessage(savedStatusText(export_->summary), name);
            status_->offerFile(QFileInfo(path).absoluteFilePath());
        }
    } else if (export_->save->cancelled()) {
        setStatus(tr("Export not saved: the save was cancelled"),
                  QFileInfo::exists(path) ? tr("%1 was left as it was").arg(name) : name);
    } else {
        setStatus(tr("Export not saved"), name);
        reportLine(path, saved.reason());
        alerts_.showSaveFailedAlert(path, QString::fromStdString(saved.reason()));
        if (!export_) return;  // ended while the alert was open
    }
    endExport();
}

// Forgets the drop's records and lets the next drop begin.
void AppDelegate::endExport() {
    export_.reset();
    returnFreedMemory();
    emit exportFinished();
    startNextDrop();
}

void AppDelegate::reportLine(const QString& path, const std::string& reason) {
    *report_ << oneLine(QDir::toNativeSeparators(path) + QStringLiteral(": ") + QString::fromStdString(reason))
             << std::endl;
}

void AppDelegate::setStatus(const QString& text, const QString& detail) {
    if (status_) status_->showMessage(text, detail);
}

void AppDelegate::setExportStyle(QAbstractButton* button) {
    const QString identifier = button ? button->objectName() : QString();
    if (const auto style = exporting::exportStyleNamed(identifier.toStdString())) {
        storeExportStyle(*style);
        // An open save dialog proposes the style's suffix from now on.
        if (export_ && !export_->save) saveDialog_.changeSuffix(suffixOf(style));
    }
}

void AppDelegate::restoreExportStyle() {
    storeDefaultExportStyleIfUnset();
    const std::optional<exporting::ExportStyle> style = exporting::exportStyleFromStored(storedExportStyle());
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
        if (ui::DropView::fileAccepted(path, kAcceptedFileExtensions, kAcceptedFileNames))
            accepted.append(path);
        else
            alerts_.showImportFailedAlert(path, refusedExtensionReason(), ImportFailure::Refused);
    }
    importDroppedFiles(accepted);
}

}  // namespace pellora::app
