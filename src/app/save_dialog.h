// SPDX-License-Identifier: MIT
// The save dialog for an export: not modal, so that further drops can arrive while it
// is open; each export gets a dialog of its own. What is saved always ends in the export
// style's suffix.
#pragma once

#include <QFileDialog>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace pellora::app {

struct SaveRequest {
    QString defaultName;  // with the suffix
    QString startFolder;
    QString suffix = QStringLiteral(".txt");  // what the saved name ends in, the dot included
};

// The path that the user chose, or nothing when the dialog was cancelled. The path may
// lack the suffix (a desktop's own dialog decides what it hands back): the receiver
// passes it through withSuffix.
using SaveCompletion = std::function<void(std::optional<QString> chosenPath)>;

class SaveDialog {
public:
    virtual ~SaveDialog() = default;
    // Opens the dialog and returns at once; `completion` runs once, when it closes.
    virtual void open(const SaveRequest& request, SaveCompletion completion) = 0;
    // While a dialog is open: it offers names ending in `suffix` from now on (the style
    // changed), and a proposed name that ended in the old suffix takes the new one.
    virtual void changeSuffix(const QString& suffix) = 0;
};

// "Pellora - " and the local date and time; the "/" and ":" of "yyyy/MM/dd HH:mm:ss"
// cannot stand in a file name and become "-" and ".".
QString defaultExportName(const QString& localDateTime);
QString defaultExportName();
// The Desktop folder, or the home folder where there is none.
QString exportStartFolder();
// The path with `suffix` appended unless it already ends so (in any letter case).
QString withSuffix(const QString& path, const QString& suffix);
// The file dialog's filter for a suffix: "Text (*.txt)", "CSV (*.csv)", ...
QString fileTypeFilter(const QString& suffix);

// Qt's file dialog, which is the desktop's own where the platform offers one.
class FileSaveDialog final : public SaveDialog {
public:
    explicit FileSaveDialog(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    void open(const SaveRequest& request, SaveCompletion completion) override;
    void changeSuffix(const QString& suffix) override;
    // As open; gives the dialog, which deletes itself once closed.
    QFileDialog* openFileDialog(const SaveRequest& request, SaveCompletion completion);

    // The dialog's size for its font: wide enough for a long name and a few columns, tall
    // enough for a dozen files, so that it grows with a large font.
    static QSize sizeForFont(const QFontMetrics& metrics);

private:
    QWidget* parent_;
    QPointer<QFileDialog> open_;
};

}  // namespace pellora::app
