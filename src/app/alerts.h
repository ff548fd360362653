// SPDX-License-Identifier: MIT
// The alerts the controller shows. Behind an interface so that tests can replace them.
#pragma once

#include <QCoreApplication>
#include <QString>

#include "platform/result.h"

class QFontMetrics;
class QWidget;

namespace pellora::app {

// Why a file was not imported, as the user needs to tell it apart: its content was refused,
// or the file itself could not be had.
enum class ImportFailure {
    Refused,     // not in a shape the app reads (or of a kind it does not take)
    Missing,     // not there
    Unreadable,  // there, but not readable as a file: a folder, no permission, not UTF-8 text
};
// The failure an import's error kind stands for.
ImportFailure importFailureOf(ErrorKind kind);

class Alerts {
public:
    virtual ~Alerts() = default;
    // A file could not be imported. Modal: returns when the user has dismissed it.
    virtual void showImportFailedAlert(const QString& path, const QString& reason, ImportFailure failure) = 0;
    // The export could not be written where the user chose. Modal.
    virtual void showSaveFailedAlert(const QString& path, const QString& reason) = 0;
};

// Message boxes, modal, over the given window, all of one width. Each names the file and
// the reason in its text (its details hold them too, for copying).
class MessageBoxAlerts final : public Alerts {
    Q_DECLARE_TR_FUNCTIONS(MessageBoxAlerts)

public:
    explicit MessageBoxAlerts(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    void showImportFailedAlert(const QString& path, const QString& reason, ImportFailure failure) override;
    void showSaveFailedAlert(const QString& path, const QString& reason) override;

    // The alert's headline and message for a failure; a refusal keeps the converter's original texts.
    static QString importFailedMessage(ImportFailure failure);

private:
    QWidget* parent_;
};

// The path with native separators, wrapped by a label at its separators only: a zero-width
// space follows each separator, spaces and hyphens inside names do not break, and a name
// wider than `width` is shortened in its middle.
QString pathBrokenAtSeparators(const QString& path, const QFontMetrics& metrics, int width);

}  // namespace pellora::app
