// SPDX-License-Identifier: MIT
// Helpers shared by the app's tests: stand-ins for the alerts and the save dialog, the window
// wired to a controller with them, waiting
// for drops, the files a drop view emitted, and rendering a translucent view over black so
// that its own pixels can be read.
#pragma once

#include <QColor>
#include <QFile>
#include <QImage>
#include <QPalette>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

#include "app/alerts.h"
#include "app/app_delegate.h"
#include "app/main_window.h"
#include "app/save_dialog.h"

namespace pellora::testing {

// Writes a fixture file whole; a fixture that cannot be written ends the test run.
inline QString writeFixture(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) qFatal("cannot write a fixture");
    return path;
}

inline QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

class RecordingAlerts final : public app::Alerts {
public:
    struct Shown {
        QString path;
        QString reason;
        app::ImportFailure failure = app::ImportFailure::Refused;
    };
    std::vector<Shown> importFailed;
    std::vector<Shown> saveFailed;

    void showImportFailedAlert(const QString& path, const QString& reason, app::ImportFailure failure) override {
        importFailed.push_back({path, reason, failure});
    }
    void showSaveFailedAlert(const QString& path, const QString& reason) override {
        saveFailed.push_back({path, reason, {}});
    }
};

// Keeps every opened dialog open until the test closes it.
class PendingSaveDialog final : public app::SaveDialog {
public:
    struct Pending {
        app::SaveRequest request;
        app::SaveCompletion completion;
    };
    std::vector<Pending> opened;
    std::vector<QString> suffixChanges;  // what changeSuffix was told, in order

    void open(const app::SaveRequest& request, app::SaveCompletion completion) override {
        opened.push_back({request, std::move(completion)});
    }
    void changeSuffix(const QString& suffix) override { suffixChanges.push_back(suffix); }
    // Closes dialog `index` as if the user chose `path` (or cancelled, for nothing).
    void close(std::size_t index, std::optional<QString> path) {
        app::SaveCompletion completion = std::move(opened.at(index).completion);
        opened.at(index).completion = nullptr;
        completion(std::move(path));
    }
};

// The main window wired to a controller whose alerts are recorded and whose save dialogs wait
// for the test.
struct WiredWindow {
    app::MainWindow window;
    RecordingAlerts alerts;
    PendingSaveDialog saveDialog;
    app::AppDelegate controller{alerts, saveDialog};

    WiredWindow() {
        window.connectController(controller);
        controller.setUpWindow();
    }
};

// Lets the event loop run until the controller's drops have all ended (their files read
// on their threads); false when they have not within the time given.
inline bool dropsFinished(const app::AppDelegate& controller, int milliseconds = 30000) {
    return QTest::qWaitFor([&controller] { return !controller.importing(); }, milliseconds);
}

// Lets the event loop run until no export is pending (its save written, cancelled or failed).
inline bool exportsFinished(const app::AppDelegate& controller, int milliseconds = 30000) {
    return QTest::qWaitFor([&controller] { return !controller.exportPending(); }, milliseconds);
}

// Closes dialog `index` as the user would and lets the save that follows be written.
inline bool saveThrough(PendingSaveDialog& dialog, const app::AppDelegate& controller, std::size_t index,
                        std::optional<QString> path) {
    dialog.close(index, std::move(path));
    return exportsFinished(controller);
}

// The file lists that a spy on DropView::filesDropped caught, in order.
inline QList<QStringList> droppedFiles(const QSignalSpy& spy) {
    QList<QStringList> drops;
    for (const QList<QVariant>& arguments : spy) drops.append(arguments.at(0).toStringList());
    return drops;
}

// `view` laid over an opaque black parent of the given size, rendered to an image.
inline QImage renderOverBlack(QWidget& view, QSize size) {
    QWidget backdrop;
    backdrop.setAutoFillBackground(true);
    QPalette palette = backdrop.palette();
    palette.setColor(QPalette::Window, Qt::black);
    backdrop.setPalette(palette);
    backdrop.resize(size);
    QWidget* formerParent = view.parentWidget();
    view.setParent(&backdrop);
    view.setGeometry(0, 0, size.width(), size.height());
    view.show();
    QImage image = backdrop.grab().toImage().convertToFormat(QImage::Format_RGB32);
    view.setParent(formerParent);
    return image;
}

// Reads a pixel of an image whose y grows upward from the bottom edge.
inline QColor pixelFromBottom(const QImage& image, int x, int yUp) {
    return image.pixelColor(x, image.height() - 1 - yUp);
}

}  // namespace pellora::testing
