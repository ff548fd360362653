// SPDX-License-Identifier: MIT
// pellora-app-drop STYLE OUTPUT FILE...: the app's controller, without a window, imports the
// files as one drop and saves the export to OUTPUT in STYLE as if the user had confirmed the
// save dialog, then prints the resident memory before the drop, after the save and the
// highest (VmHWM), so that the app's cost for a drop can be set beside pellora-convert's.
// Run it with QT_QPA_PLATFORM=offscreen and a HOME of its own: it stores the style.
#include <QApplication>
#include <QSettings>

#include <cstdio>
#include <fstream>
#include <string>

#include "app/alerts.h"
#include "app/app_delegate.h"
#include "app/export_style_setting.h"
#include "app/save_dialog.h"
#include "formats/export_styles.h"

namespace {

// Fields of /proc/self/status in kB: "VmRSS", "VmHWM".
long statusKilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    }
    return -1;
}

class PrintedAlerts final : public pellora::app::Alerts {
public:
    void showImportFailedAlert(const QString& path, const QString& reason, pellora::app::ImportFailure) override {
        std::fprintf(stderr, "import failed: %s: %s\n", qPrintable(path), qPrintable(reason));
    }
    void showSaveFailedAlert(const QString& path, const QString& reason) override {
        std::fprintf(stderr, "save failed: %s: %s\n", qPrintable(path), qPrintable(reason));
    }
};

// Confirms every dialog at once with one path.
class AnsweringSaveDialog final : public pellora::app::SaveDialog {
public:
    explicit AnsweringSaveDialog(QString path) : path_(std::move(path)) {}
    void open(const pellora::app::SaveRequest&, pellora::app::SaveCompletion completion) override {
        QMetaObject::invokeMethod(qApp, [completion, path = path_] { completion(path); }, Qt::QueuedConnection);
    }
    void changeSuffix(const QString&) override {}

private:
    QString path_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s STYLE OUTPUT FILE...\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("PelloraMeasure");
    QCoreApplication::setApplicationName("AppDrop");
    const auto style = pellora::exporting::exportStyleNamed(argv[1]);
    if (!style) {
        std::fprintf(stderr, "%s: no style %s\n", argv[0], argv[1]);
        return 2;
    }
    QSettings().setValue(pellora::app::kExportStyleKey, pellora::exporting::storedValue(*style));
    QStringList files;
    for (int i = 3; i < argc; ++i) files.append(QString::fromLocal8Bit(argv[i]));

    PrintedAlerts alerts;
    AnsweringSaveDialog saveDialog(QString::fromLocal8Bit(argv[2]));
    pellora::app::AppDelegate controller(alerts, saveDialog);
    const long before = statusKilobytes("VmRSS");
    QObject::connect(&controller, &pellora::app::AppDelegate::exportFinished, &app, [] { QCoreApplication::quit(); });
    QObject::connect(&controller, &pellora::app::AppDelegate::dropFinished, &app, [&controller] {
        if (!controller.exportPending()) QCoreApplication::quit();
    });
    controller.importDroppedFiles(files);
    app.exec();
    std::printf("rss before drop: %ld kB\nrss after save: %ld kB\npeak rss: %ld kB\n", before,
                statusKilobytes("VmRSS"), statusKilobytes("VmHWM"));
    return 0;
}
