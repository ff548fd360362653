// SPDX-License-Identifier: MIT
#include "app/app_delegate.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QSettings>

#include <filesystem>
#include <iostream>

#include "app/alerts.h"
#include "app/save_panel.h"
#include "export/export_renderer.h"
#include "export/export_style.h"
#include "import/import_dispatcher.h"
#include "platform/atomic_write.h"
#include "ui/gradient_view.h"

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

}  // namespace

const QStringList AppDelegate::kAcceptedFileExtensions{QStringLiteral("txt"), QStringLiteral("json"),
                                                       QStringLiteral("plist")};

AppDelegate::AppDelegate(Alerts& alerts, SavePanel& savePanel, QObject* parent)
    : QObject(parent), alerts_(alerts), savePanel_(savePanel), report_(&std::cout) {}

AppDelegate::~AppDelegate() {
    if (dragView_ && dragView_->delegate() == this) dragView_->setDelegate(nullptr);
    if (window_) window_->removeEventFilter(this);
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

void AppDelegate::applicationDidFinishLaunching() {
    if (dragView_) {
        dragView_->setDelegate(this);
        dragView_->setAcceptedFileExtensions(kAcceptedFileExtensions);
        connect(dragView_, &ui::ADragDropView::clicked, this, &AppDelegate::chooseFilesToImport,
                Qt::UniqueConnection);
    }
    if (window_) {
        window_->installEventFilter(this);
        window_->setProperty(ui::GradientView::kMovableByBackgroundProperty, true);
    }
    applyButtonTitleColour(pelloraExportBut_);
    applyButtonTitleColour(jsonExportBut_);
    applyButtonTitleColour(txtExportBut_);
    restoreExportStyle();
}

bool AppDelegate::eventFilter(QObject* watched, QEvent* event) {
    // Closing the main window quits, also while save dialogs are open.
    if (watched == window_ && event->type() == QEvent::Close) QCoreApplication::quit();
    return QObject::eventFilter(watched, event);
}

void AppDelegate::didDropFile(ui::ADragDropView*, const QString& path) {
    if (importFile(path)) exportSessions();
    collections_.clear();
}

void AppDelegate::didDropFiles(ui::ADragDropView*, const QStringList& paths) {
    bool anyImported = false;
    for (const QString& path : paths) {
        if (importFile(path)) anyImported = true;
    }
    if (anyImported) exportSessions();
    collections_.clear();
}

bool AppDelegate::importFile(const QString& path) {
    const import::ImportResult result = import::importFile(toFileSystemPath(path), sink_);
    switch (result.outcome) {
    case import::ImportResult::Outcome::Imported:
        return true;
    case import::ImportResult::Outcome::Unreadable:
        reportLine(path, result.reason);
        break;
    case import::ImportResult::Outcome::Refused:
        break;
    }
    alerts_.showImportFailedAlert(path, QString::fromStdString(result.reason));
    return false;
}

void AppDelegate::exportSessions() {
    const int style = preference_.exportStyle();
    std::string text = exporting::renderExportText(exporting::exportStyleFromStored(style), collections_.sessions,
                                                   collections_.sessionsURLS);
    saveExportText(std::move(text), summarizeExport(style, collections_));
}

void AppDelegate::saveExportText(std::string text, const ExportSummary& summary) {
    const SaveRequest request{defaultExportName(), exportStartFolder()};
    QPointer<AppDelegate> self(this);
    savePanel_.beginSave(request, [self, text = std::move(text), summary](std::optional<QString> chosen) {
        if (self && chosen) self->finishSave(withTxtExtension(*chosen), text, summary);
    });
}

void AppDelegate::finishSave(const QString& path, const std::string& text, const ExportSummary& summary) {
    const Status written = writeFileAtomically(toFileSystemPath(path), text);
    if (!written) {
        reportLine(path, written.reason());
        alerts_.showSaveFailedAlert(path, QString::fromStdString(written.reason()));
        return;
    }
    setStatus(savedStatusText(summary, QFileInfo(path).fileName()));
}

void AppDelegate::reportLine(const QString& path, const std::string& reason) {
    *report_ << oneLine(QDir::toNativeSeparators(path) + QStringLiteral(": ") + QString::fromStdString(reason))
             << std::endl;
}

void AppDelegate::setStatus(const QString& text) {
    if (statusLabel_) statusLabel_->setText(text);
}

void AppDelegate::setExportStyle(QObject* sender) {
    QSettings settings;
    const QString identifier = sender ? sender->objectName() : QString();
    if (const auto style = exporting::exportStyleNamed(identifier.toStdString()))
        settings.setValue(kExportStyleKey, exporting::storedValue(*style));
    settings.sync();
}

void AppDelegate::restoreExportStyle() {
    QSettings settings;
    if (!settings.contains(kExportStyleKey)) {
        settings.setValue(kExportStyleKey, exporting::storedValue(exporting::kDefaultExportStyle));
        settings.sync();
        if (pelloraExportBut_) pelloraExportBut_->setChecked(true);
        return;
    }
    QAbstractButton* button = nullptr;
    switch (exporting::exportStyleFromStored(settings.value(kExportStyleKey).toInt()).value_or(exporting::ExportStyle{-1})) {
    case exporting::ExportStyle::Pellora: button = pelloraExportBut_; break;
    case exporting::ExportStyle::ReadableJson: button = jsonExportBut_; break;
    case exporting::ExportStyle::Text: button = txtExportBut_; break;
    default: break;
    }
    if (button) button->setChecked(true);
}

void AppDelegate::chooseFilesToImport() {
    const QStringList paths = QFileDialog::getOpenFileNames(
        window_, tr("Import Sessions"), exportStartFolder(),
        tr("Pellora sessions (*.txt *.json *.plist)"));
    importChosenFiles(paths);
}

void AppDelegate::importChosenFiles(const QStringList& paths) {
    QStringList accepted;
    for (const QString& path : paths) {
        const QString extension = ui::ADragDropView::pathExtension(path).toLower();
        if (kAcceptedFileExtensions.contains(extension))
            accepted.append(path);
        else
            alerts_.showImportFailedAlert(path, tr("only .txt, .json and .plist files can be imported"));
    }
    if (accepted.size() == 1)
        didDropFile(dragView_, accepted.front());
    else if (!accepted.isEmpty())
        didDropFiles(dragView_, accepted);
}

}  // namespace pellora::app
