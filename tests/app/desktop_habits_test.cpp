// SPDX-License-Identifier: MIT
// What a desktop app is expected to do: Ctrl+W and Ctrl+Q end it, Qt's own dialog texts
// follow the desktop's language, the open dialog starts where files were last taken from,
// and the command line names files to import.
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QSettings>
#include <QTranslator>
#include <QtTest>

#include <sstream>

#include "app/app_delegate.h"
#include "app/launch_options.h"
#include "app/main_window.h"
#include "app/qt_translations.h"
#include "app/remembered_folders.h"
#include "test_support.h"

using pellora::app::AppDelegate;
using pellora::app::MainWindow;

class DesktopHabitsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void keysEndTheApp_data();
    void keysEndTheApp();
    void qtsDialogTextsFollowTheLanguage();
    void openDialogStartsWhereFilesWereLastTaken();
    void commandLineNamesFiles_data();
    void commandLineNamesFiles();
};

void DesktopHabitsTest::initTestCase() {
    QCoreApplication::setOrganizationName("PelloraTest");
    QCoreApplication::setApplicationName("DesktopHabitsTest");
}

void DesktopHabitsTest::init() { QSettings().clear(); }

void DesktopHabitsTest::keysEndTheApp_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Ctrl+W closes the window") << int(Qt::Key_W);
    QTest::newRow("Ctrl+Q quits") << int(Qt::Key_Q);
}

void DesktopHabitsTest::keysEndTheApp() {
    QFETCH(int, key);
    pellora::testing::WiredWindow wired;
    MainWindow& window = wired.window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QTimer::singleShot(0, &window, [&window, key] { QTest::keyClick(&window, Qt::Key(key), Qt::ControlModifier); });
    // Only reached if the key did nothing: ends the loop with a failure code.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    watchdog.start(5000);
    QCOMPARE(QApplication::exec(), 0);
}

void DesktopHabitsTest::qtsDialogTextsFollowTheLanguage() {
    QTranslator* german = pellora::app::installQtTranslations(*qApp, QLocale(QLocale::German, QLocale::Germany));
    QVERIFY2(german, "no qtbase_de.qm where this Qt keeps its translations");
    QDialogButtonBox box(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text().remove('&'), QString("Abbrechen"));
    QCOMPARE(box.button(QDialogButtonBox::Save)->text().remove('&'), QString("Speichern"));
    QCoreApplication::removeTranslator(german);
    delete german;
    QDialogButtonBox english(QDialogButtonBox::Cancel);
    QCOMPARE(english.button(QDialogButtonBox::Cancel)->text().remove('&'), QString("Cancel"));
}

void DesktopHabitsTest::openDialogStartsWhereFilesWereLastTaken() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("sessions"));
    const QString file = pellora::testing::writeFixture(dir.filePath("sessions/a.json"), "[{\"name\":\"A\"}]");
    pellora::testing::RecordingAlerts alerts;
    pellora::testing::PendingSaveDialog saveDialog;
    AppDelegate controller(alerts, saveDialog);

    // Picks `pick` in the open dialog once it shows, noting where it started.
    QString startedIn;
    auto choose = [&](const QString& pick) {
        QTimer::singleShot(0, this, [&startedIn, pick] {
            QVERIFY(QTest::qWaitFor([] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); }, 5000));
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            startedIn = dialog->directory().absolutePath();
            if (pick.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(pick);
            static_cast<QDialog*>(dialog)->accept();
        });
        controller.chooseFilesToImport();
    };

    choose(file);
    QCOMPARE(startedIn, pellora::app::exportStartFolder());
    QVERIFY(pellora::testing::dropsFinished(controller));
    QCOMPARE(saveDialog.opened.size(), 1u);  // the chosen file was imported
    QCOMPARE(QSettings().value(pellora::app::kLastImportFolderKey).toString(), dir.filePath("sessions"));

    choose(QString());  // cancelled: the folder stays as it was
    QCOMPARE(startedIn, dir.filePath("sessions"));
    choose(QString());
    QCOMPARE(startedIn, dir.filePath("sessions"));
    QCOMPARE(saveDialog.opened.size(), 1u);
}

void DesktopHabitsTest::commandLineNamesFiles_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("screenshot");

    QTest::newRow("nothing") << QStringList{"pellora"} << QStringList{} << QString();
    QTest::newRow("files") << QStringList{"pellora", "a.json", "/tmp/b c.plist"} << QStringList{"a.json", "/tmp/b c.plist"}
                           << QString();
    QTest::newRow("screenshot among files") << QStringList{"pellora", "a.json", "--screenshot", "w.png", "b.txt"}
                                            << QStringList{"a.json", "b.txt"} << "w.png";
    QTest::newRow("a file named like an option") << QStringList{"pellora", "--", "--help.json"}
                                                 << QStringList{"--help.json"} << QString();
    // Qt's own options, with their values, are neither files nor bundles of letters.
    QTest::newRow("Qt's options") << QStringList{"pellora", "-stylesheet", "s.qss", "a.json", "-reverse", "-style=fusion",
                                                 "--platform", "offscreen", "-screenshot", "w.png"}
                                  << QStringList{"a.json"} << "w.png";
}

void DesktopHabitsTest::commandLineNamesFiles() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, files);
    QFETCH(QString, screenshot);

    pellora::app::answerWithoutDisplay(arguments);  // returns: nothing to answer
    const pellora::app::LaunchOptions options = pellora::app::readLaunchOptions(arguments);
    QCOMPARE(options.files, files);
    QCOMPARE(options.screenshot, screenshot);
}

QTEST_MAIN(DesktopHabitsTest)
#include "desktop_habits_test.moc"
