// SPDX-License-Identifier: MIT
// pellora: the desktop converter. One window: drop session files on it, choose where
// the export goes. Closing the window quits.
#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include <cstdio>

#include "app/alerts.h"
#include "app/app_icon.h"
#include "app/app_delegate.h"
#include "app/main_window.h"
#include "app/save_panel.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Pellora"));
    QApplication::setApplicationName(QStringLiteral("Pellora"));
    QApplication::setApplicationVersion(QStringLiteral(PELLORA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral(PELLORA_APP_ID));
    QApplication::setWindowIcon(pellora::app::applicationIcon());

    // For checking the window's look without a desktop: --screenshot PATH renders the
    // window into a PNG file and quits.
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Converts saved Pellora browsing sessions."));
    options.addHelpOption();
    options.addVersionOption();
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Save a picture of the window to PATH and quit."),
                                        QStringLiteral("PATH"));
    options.addOption(screenshot);
    options.process(application);

    pellora::app::MainWindow window;
    pellora::app::MessageBoxAlerts alerts(&window);
    pellora::app::FileDialogSavePanel savePanel(&window);
    pellora::app::AppDelegate controller(alerts, savePanel);
    window.connectController(controller);
    controller.applicationDidFinishLaunching();
    window.show();

    if (options.isSet(screenshot)) {
        const QString path = options.value(screenshot);
        QTimer::singleShot(0, &window, [&window, path] {
            const bool saved = window.grab().save(path, "PNG");
            if (!saved) std::fprintf(stderr, "pellora: could not save %s\n", qPrintable(path));
            QApplication::exit(saved ? 0 : 1);
        });
    }
    return QApplication::exec();
}
