// SPDX-License-Identifier: MIT
// The application's controller. It wires the window at launch, receives dropped files
// from the drop view, imports every file of a drop, starts one export when at least one
// file was imported, and then forgets everything collected. It also keeps the stored
// export style in step with the three style buttons.
#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <iosfwd>
#include <string>

#include "app/export_style_setting.h"
#include "app/export_summary.h"
#include "import/session_sink.h"
#include "ui/drop_view.h"


namespace pellora::app {

class Alerts;
class SavePanel;

class AppDelegate final : public QObject, public ui::ADragDropViewDelegate {
    Q_OBJECT

public:
    // The accepted extensions of dropped files, lower case, without the dot.
    static const QStringList kAcceptedFileExtensions;

    AppDelegate(Alerts& alerts, SavePanel& savePanel, QObject* parent = nullptr);
    ~AppDelegate() override;

    // Outlets; the window owns what they point at.
    void setWindow(QWidget* window) { window_ = window; }
    void setDragView(ui::ADragDropView* view) { dragView_ = view; }
    void setPelloraExportBut(QAbstractButton* button) { pelloraExportBut_ = button; }
    void setJsonExportBut(QAbstractButton* button) { jsonExportBut_ = button; }
    void setTxtExportBut(QAbstractButton* button) { txtExportBut_ = button; }
    void setStatusLabel(QLabel* label) { statusLabel_ = label; }
    // Where unreadable files and failed writes are reported, one line each (standard
    // output unless set).
    void setReportStream(std::ostream& stream) { report_ = &stream; }

    // The launch wiring: the drop view's delegate and extensions, the window's close,
    // the window movable by its background, white button titles, the stored style.
    void applicationDidFinishLaunching();

    void didDropFile(ui::ADragDropView* sender, const QString& path) override;
    void didDropFiles(ui::ADragDropView* sender, const QStringList& paths) override;

    // Imports one file into the collections of the current drop. A file that fails is
    // reported with the import-failed alert (and, when it could not be read, a line on
    // standard output).
    bool importFile(const QString& path);
    // Renders what the drop collected in the stored style and offers it for saving.
    void exportSessions();
    // Begins a save dialog for this text; the text is written when the user confirms.
    void saveExportText(std::string text, const ExportSummary& summary);

    // The style buttons' action: stores the style named by the sender's object name.
    void setExportStyle(QObject* sender);
    // Turns on the button of the stored style; a missing style is stored as 0.
    void restoreExportStyle();

    // Lets the user pick files to import, as if they had been dropped.
    void chooseFilesToImport();
    // Imports chosen files as one drop. Unlike a drag, where one refused file refuses
    // the drag, each file with an extension that is not accepted gets the import-failed
    // alert and the others are still imported.
    void importChosenFiles(const QStringList& paths);

    const import::DropCollections& collections() const { return collections_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void finishSave(const QString& path, const std::string& text, const ExportSummary& summary);
    void setStatus(const QString& text);
    void reportLine(const QString& path, const std::string& reason);

    Alerts& alerts_;
    SavePanel& savePanel_;
    StoredExportStyle preference_;
    import::DropCollections collections_;
    import::SessionSink sink_{collections_, preference_};

    QPointer<QWidget> window_;
    QPointer<ui::ADragDropView> dragView_;
    QPointer<QAbstractButton> pelloraExportBut_;
    QPointer<QAbstractButton> jsonExportBut_;
    QPointer<QAbstractButton> txtExportBut_;
    QPointer<QLabel> statusLabel_;
    std::ostream* report_;
};

// Gives the button's title white text and keeps the rest of its look.
void applyButtonTitleColour(QAbstractButton* button);

}  // namespace pellora::app
