// SPDX-License-Identifier: MIT
// The alerts the controller shows. Behind an interface so that tests can replace them.
#pragma once

#include <QCoreApplication>
#include <QString>

class QWidget;

namespace pellora::app {

class Alerts {
public:
    virtual ~Alerts() = default;
    // A file could not be imported. Modal: returns when the user has dismissed it.
    virtual void showImportFailedAlert(const QString& path, const QString& reason) = 0;
    // The export could not be written where the user chose. Modal.
    virtual void showSaveFailedAlert(const QString& path, const QString& reason) = 0;
};

// Message boxes, modal, over the given window.
class MessageBoxAlerts final : public Alerts {
    Q_DECLARE_TR_FUNCTIONS(MessageBoxAlerts)

public:
    explicit MessageBoxAlerts(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    void showImportFailedAlert(const QString& path, const QString& reason) override;
    void showSaveFailedAlert(const QString& path, const QString& reason) override;

private:
    QWidget* parent_;
};

}  // namespace pellora::app
