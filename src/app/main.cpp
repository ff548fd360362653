// SPDX-License-Identifier: MIT
// pellora: the desktop converter. One window: drop session files on it (or name them on
// the command line), choose where the export goes. Closing the window quits.
#include <QApplication>
#include <QTimer>

#include <cstdio>

#include "app/alerts.h"
#include "app/app_delegate.h"
#include "app/app_icon.h"
#include "app/launch_options.h"
#include "app/main_window.h"
#include "app/qt_translations.h"
#include "app/save_dialog.h"

namespace {

void nameApplication() {
    QCoreApplication::setOrganizationName(QStringLiteral("Pellora"));
    QCoreApplication::setApplicationName(QStringLiteral("Pellora"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PELLORA_VERSION));
}

}  // namespace

int main(int argc, char** argv) {
    // --help, --version and mistakes on the command line are answered before the window
    // system is touched: they need no display.
    {
        QCoreApplication asking(argc, argv);
        nameApplication();
        pellora::app::installQtTranslations(asking, QLocale::system());
        pellora::app::installAppTranslations(asking, QLocale::system());
        pellora::app::answerWithoutDisplay(QCoreApplication::arguments());
    }

    QApplication application(argc, argv);
    nameApplication();
    const pellora::app::LaunchOptions options = pellora::app::readLaunchOptions(QCoreApplication::arguments());
    QGuiApplication::setDesktopFileName(QStringLiteral(PELLORA_APP_ID));
    QApplication::setWindowIcon(pellora::app::applicationIcon());
    pellora::app::installQtTranslations(application, QLocale::system());
    pellora::app::installAppTranslations(application, QLocale::system());

    pellora::app::MainWindow window;
    pellora::app::MessageBoxAlerts alerts(&window);
    pellora::app::FileSaveDialog saveDialog(&window);
    pellora::app::AppDelegate controller(alerts, saveDialog);
    window.connectController(controller);
    controller.setUpWindow();
    window.show();

    if (!options.files.isEmpty()) {
        QTimer::singleShot(0, &controller, [&controller, files = options.files] { controller.importCommandLineFiles(files); });
    }
    // For checking the window's look without a desktop: --screenshot PATH renders the
    // window into a PNG file and quits.
    if (!options.screenshot.isEmpty()) {
        const QString path = options.screenshot;
        QTimer::singleShot(0, &window, [&window, path] {
            const bool saved = window.grab().save(path, "PNG");
            if (!saved) std::fprintf(stderr, "pellora: could not save %s\n", qPrintable(path));
            QApplication::exit(saved ? 0 : 1);
        });
    }
    return QApplication::exec();
}
