// SPDX-License-Identifier: MIT
// The application's controller. It sets up the window, takes the files the drop view
// emits, has every file of a drop imported off the GUI thread (in order,
// each failed file's alert shown before the next is read), offers one export when at
// least one file was imported, and keeps the stored export style in step with the style
// buttons. The records of a drop are kept apart from any style: the export takes the style
// selected when the user confirms the save dialog, whatever was clicked before, and is
// rendered into the chosen file off the GUI thread. One drop is handled at a time, from
// its import to the end of its save; drops that arrive meanwhile wait their turn.
#pragma once

#include <QAbstractButton>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/drop_import.h"
#include "app/export_style_setting.h"
#include "app/export_summary.h"
#include "formats/export_styles.h"
#include "import/session_sink.h"
#include "ui/drop_view.h"

namespace pellora::ui {
class StatusArea;
}

namespace pellora::app {

class Alerts;
class ExportSave;
class SaveDialog;

class AppDelegate final : public QObject {
    Q_OBJECT

public:
    // The accepted extensions of dropped files, lower case, without the dot (those that the
    // table of input shapes claims).
    static const QStringList kAcceptedFileExtensions;
    // Whole file names accepted whatever their extension, as wildcard patterns.
    static const QStringList kAcceptedFileNames;
    // How long a drop runs before its progress is shown.
    static constexpr std::chrono::milliseconds kProgressDelay{500};

    AppDelegate(Alerts& alerts, SaveDialog& saveDialog, QObject* parent = nullptr);
    // Waits for files still being read (a cancelled drop's) before it goes.
    ~AppDelegate() override;

    // The window's parts; the window owns them.
    void setWindow(QWidget* window) { window_ = window; }
    void setDropView(ui::DropView* view) { dropView_ = view; }
    // The style buttons, each named by its style's name in the table of styles.
    void setExportStyleButtons(const QList<QAbstractButton*>& buttons);
    void setStatusArea(ui::StatusArea* status);
    // Where unreadable files and failed writes are reported, one line each (standard
    // output unless set).
    void setReportStream(std::ostream& stream) { report_ = &stream; }
    void setProgressDelay(std::chrono::milliseconds delay) { progressDelay_ = delay; }

    // Sets up the window's parts once they are set: the drop view's signals and
    // extensions, the window's close, the window movable by its background, white button
    // titles, the stored style.
    void setUpWindow();

    // The slot for the drop view's files: a drop begins at once, or after the drop being
    // imported when there is one.
    void importDroppedFiles(const QStringList& paths);

    // Files handed over at launch (pellora FILE...): one drop, under a drop's rules. As a
    // drop with a file of another extension is refused, so is this: nothing is imported,
    // and the refused files are named in the status line and reported.
    void importCommandLineFiles(const QStringList& paths);

    // True from a drop's start until its save dialog is open (or it ended without one),
    // and while drops wait that nothing but an import holds up.
    bool importing() const { return drop_ != nullptr || (!waitingDrops_.isEmpty() && !export_); }
    // True from the save dialog's opening until the export is saved, cancelled or failed.
    bool exportPending() const { return export_ != nullptr; }
    // True while the chosen file is being written.
    bool saving() const;
    // Drops waiting for the drop before them to be imported and saved.
    qsizetype waitingDrops() const { return waitingDrops_.size(); }
    // The Cancel button: ends the drop being imported without a save dialog, or the save
    // being written without touching its target.
    void cancelImport();

    // Asked when the window is closed while an export is pending; true lets it close (a
    // save being written is cancelled). A question box unless set.
    void setQuitQuestion(std::function<bool()> question) { quitQuestion_ = std::move(question); }

    // The slot for a click on a style button: stores the style named by the button's
    // object name; any other name (or no button) stores nothing.
    void setExportStyle(QAbstractButton* button);
    // Turns on the button of the stored style; a missing style is stored as 0.
    void restoreExportStyle();

    // Lets the user pick files to import, as if they had been dropped.
    void chooseFilesToImport();
    // Imports chosen files as one drop. Unlike a drag, where one refused file refuses
    // the drag, each file with an extension that is not accepted gets the import-failed
    // alert and the others are still imported.
    void importChosenFiles(const QStringList& paths);

    // The records the drop being imported has collected so far.
    const std::vector<import::SessionRecord>& records() const { return records_; }

signals:
    // A drop has ended: its save dialog is open, or it imported nothing or was cancelled.
    void dropFinished();
    // A drop's export has ended: saved, cancelled or failed, or its dialog was cancelled.
    void exportFinished();
    // The chosen file is about to be written by `save`, before its worker begins.
    void saveStarting(pellora::app::ExportSave* save);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Drop;
    struct PendingExport;
    void startDrop(const QStringList& paths, bool waited = false);
    void queueDrop(const QStringList& paths);
    QString waitingText() const;
    void readFirstFileWhenAlone(DropImport* import);
    void deliverRecords(const RecordBatchHandle& batch);
    void fileImported(qsizetype index, const Status& imported);
    void endDrop();
    void startNextDrop();
    void showProgress();
    void exportSessions();
    void saveChosen(std::optional<QString> chosen);
    void showSaveProgress(qsizetype written, qsizetype total);
    void saveFinished(const Status& saved);
    void endExport();
    bool mayClose();
    void setStatus(const QString& text, const QString& detail = QString());
    void reportLine(const QString& path, const std::string& reason);

    Alerts& alerts_;
    SaveDialog& saveDialog_;
    std::vector<import::SessionRecord> records_;
    std::vector<std::size_t> numbers_;  // each record's number in the drop
    std::unique_ptr<Drop> drop_;
    std::unique_ptr<PendingExport> export_;
    QList<QStringList> waitingDrops_;
    std::function<bool()> quitQuestion_;
    QTimer progressTimer_;
    std::chrono::milliseconds progressDelay_ = kProgressDelay;

    QPointer<QWidget> window_;
    QPointer<ui::DropView> dropView_;
    QList<QPointer<QAbstractButton>> exportStyleButtons_;
    QPointer<ui::StatusArea> status_;
    std::ostream* report_;
};

// Gives the button's title white text and keeps the rest of its look.
void applyButtonTitleColour(QAbstractButton* button);

}  // namespace pellora::app
