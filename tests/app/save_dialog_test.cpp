// SPDX-License-Identifier: MIT
// The real save dialog (Qt's file dialog; without a desktop, Qt's own): what it proposes,
// that it does not block, that what is saved always ends in the export style's suffix
// (".txt" for the Pellora, readable JSON and text styles), and that cancelling writes nothing.
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include "app/app_delegate.h"
#include "app/main_window.h"
#include "app/save_dialog.h"
#include "test_support.h"

using pellora::app::FileSaveDialog;
using pellora::app::SaveRequest;

namespace {

QLineEdit* nameField(QFileDialog* dialog) { return dialog->findChild<QLineEdit*>("fileNameEdit"); }

void press(QFileDialog* dialog, QDialogButtonBox::StandardButton which) {
    auto* box = dialog->findChild<QDialogButtonBox*>("buttonBox");
    QVERIFY(box);
    QPushButton* button = box->button(which);
    QVERIFY(button);
    QVERIFY(button->isEnabled());
    button->click();
}

QList<QFileDialog*> openDialogs() {
    QList<QFileDialog*> dialogs;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) dialogs.append(dialog);
    }
    return dialogs;
}

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

class SaveDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void defaultName();
    void startFolder();
    void savedNameEndsInTxt_data();
    void savedNameEndsInTxt();
    void savedNameEndsInTheStylesSuffix_data();
    void savedNameEndsInTheStylesSuffix();
    void replacingAFileIsConfirmed();
    void controllerSavesThroughTheDialog();
    void closingTheWindowQuitsWithADialogOpen();
    void dialogFollowsTheStyle_data();
    void dialogFollowsTheStyle();
    void dialogGrowsWithTheFont();
};

void SaveDialogTest::initTestCase() {
    QCoreApplication::setOrganizationName("PelloraTest");
    QCoreApplication::setApplicationName("SaveDialogTest");
}

void SaveDialogTest::defaultName() {
    QCOMPARE(pellora::app::defaultExportName("2026/12/15 14:03:22"), QString("Pellora - 2026-12-15 14.03.22"));
    QCOMPARE(pellora::app::defaultExportName("2027/01/02 03:04:05"), QString("Pellora - 2027-01-02 03.04.05"));
}

void SaveDialogTest::startFolder() {
    // The tests run with a home folder of their own, which starts without a Desktop.
    const QDir home = QDir::home();
    QDir(home.filePath("Desktop")).removeRecursively();
    QCOMPARE(pellora::app::exportStartFolder(), QDir::homePath());
    QVERIFY(home.mkpath("Desktop"));
    QCOMPARE(pellora::app::exportStartFolder(), home.filePath("Desktop"));
    QDir(home.filePath("Desktop")).removeRecursively();
}

void SaveDialogTest::savedNameEndsInTxt_data() {
    QTest::addColumn<QString>("typed");  // empty: the proposed name as it is
    QTest::addColumn<QString>("saved");

    QTest::newRow("proposed dated name") << QString() << "Pellora - 2026-12-15 14.03.22.txt";
    QTest::newRow("plain name") << "notes" << "notes.txt";
    QTest::newRow("name with a dot") << "my.sessions" << "my.sessions.txt";
    QTest::newRow("other extension") << "export.json" << "export.json.txt";
    QTest::newRow("with .txt") << "export.txt" << "export.txt";
    QTest::newRow("upper-case .TXT") << "EXPORT.TXT" << "EXPORT.TXT";
}

void SaveDialogTest::savedNameEndsInTxt() {
    QFETCH(QString, typed);
    QFETCH(QString, saved);

    QTemporaryDir folder;
    FileSaveDialog saveDialog;
    std::optional<QString> chosen;
    int completions = 0;
    QFileDialog* dialog = saveDialog.openFileDialog({"Pellora - 2026-12-15 14.03.22", folder.path()},
                                                    [&](std::optional<QString> path) {
                                                        chosen = std::move(path);
                                                        ++completions;
                                                    });
    QPointer<QFileDialog> guard(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->isModal());
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(folder.path()).canonicalPath());
    QCOMPARE(dialog->nameFilters(), QStringList{"Text (*.txt)"});
    QCOMPARE(nameField(dialog)->text(), QString("Pellora - 2026-12-15 14.03.22"));
    QCOMPARE(completions, 0);  // begun, not finished

    if (!typed.isEmpty()) nameField(dialog)->setText(typed);
    press(dialog, QDialogButtonBox::Save);
    QCOMPARE(completions, 1);
    QVERIFY(chosen);
    QCOMPARE(QFileInfo(*chosen).fileName(), saved);
    QCOMPARE(QDir(QFileInfo(*chosen).path()).canonicalPath(), QDir(folder.path()).canonicalPath());
    QTRY_VERIFY(guard.isNull());  // the dialog deletes itself once closed
}

void SaveDialogTest::savedNameEndsInTheStylesSuffix_data() {
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("typed");  // empty: the proposed name as it is
    QTest::addColumn<QString>("saved");

    QTest::newRow("bookmarks, proposed") << ".html" << "HTML (*.html)" << QString() << "Pellora - 2026-12-15 14.03.22.html";
    QTest::newRow("bookmarks, typed without") << ".html" << "HTML (*.html)" << "bookmarks" << "bookmarks.html";
    QTest::newRow("bookmarks, .txt typed") << ".html" << "HTML (*.html)" << "bookmarks.txt" << "bookmarks.txt.html";
    QTest::newRow("markdown, upper case") << ".md" << "Markdown (*.md)" << "NOTES.MD" << "NOTES.MD";
    QTest::newRow("csv, dated name") << ".csv" << "CSV (*.csv)" << "Pellora - 2026-12-15 14.03.22"
                                     << "Pellora - 2026-12-15 14.03.22.csv";
}

void SaveDialogTest::savedNameEndsInTheStylesSuffix() {
    QFETCH(QString, suffix);
    QFETCH(QString, filter);
    QFETCH(QString, typed);
    QFETCH(QString, saved);

    QTemporaryDir folder;
    FileSaveDialog saveDialog;
    std::optional<QString> chosen;
    QFileDialog* dialog =
        saveDialog.openFileDialog({"Pellora - 2026-12-15 14.03.22" + suffix, folder.path(), suffix},
                                  [&](std::optional<QString> path) { chosen = std::move(path); });
    QCOMPARE(dialog->nameFilters(), QStringList{filter});
    QCOMPARE(nameField(dialog)->text(), "Pellora - 2026-12-15 14.03.22" + suffix);
    if (!typed.isEmpty()) nameField(dialog)->setText(typed);
    press(dialog, QDialogButtonBox::Save);
    QVERIFY(chosen);
    QCOMPARE(QFileInfo(*chosen).fileName(), saved);
}

void SaveDialogTest::replacingAFileIsConfirmed() {
    // The dated name looks as if it had an extension; the question about replacing a
    // file must still be asked about the ".txt" file that would be written.
    QTemporaryDir folder;
    const QString existing =
        pellora::testing::writeFixture(folder.filePath("Pellora - 2026-12-15 14.03.22.txt"), "keep");
    FileSaveDialog saveDialog;
    int completions = 0;
    QFileDialog* dialog = saveDialog.openFileDialog({"Pellora - 2026-12-15 14.03.22", folder.path()},
                                                    [&](std::optional<QString>) { ++completions; });

    QString question;
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        question = box->text();
        box->button(QMessageBox::No)->click();
    });
    press(dialog, QDialogButtonBox::Save);
    QVERIFY2(question.contains("Pellora - 2026-12-15 14.03.22.txt"), qPrintable(question));
    QCOMPARE(completions, 0);  // the user declined: the dialog stays open
    QVERIFY(dialog->isVisible());
    press(dialog, QDialogButtonBox::Cancel);
    QCOMPARE(completions, 1);
    QCOMPARE(pellora::testing::readAll(existing), QByteArray("keep"));
}

void SaveDialogTest::controllerSavesThroughTheDialog() {
    QTemporaryDir folder;
    const QString input = pellora::testing::writeFixture(folder.filePath("input.json"),
                                                         "[{\"name\":\"A\",\"url\":\"https://example.org/a\"}]");
    pellora::testing::RecordingAlerts alerts;
    FileSaveDialog saveDialog;
    pellora::app::AppDelegate controller(alerts, saveDialog);

    // Two drops: one dialog at a time, the second drop's once the first has closed.
    controller.importDroppedFiles({input});
    controller.importDroppedFiles({input});
    QVERIFY(pellora::testing::dropsFinished(controller));
    QList<QFileDialog*> dialogs = openDialogs();
    QCOMPARE(dialogs.size(), 1);
    const QStringList before = entries(folder.path());

    // Cancelling writes nothing.
    press(dialogs[0], QDialogButtonBox::Cancel);
    QCOMPARE(entries(folder.path()), before);
    QVERIFY(QTest::qWaitFor([] { return openDialogs().size() == 1; }, 30000));
    dialogs = openDialogs();

    // Saving writes the export's bytes, atomically, and leaves nothing else behind.
    nameField(dialogs[0])->setText(folder.filePath("export"));
    press(dialogs[0], QDialogButtonBox::Save);
    QVERIFY(pellora::testing::exportsFinished(controller));
    QFile saved(folder.filePath("export.txt"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray("[{\"name\":\"A\",\"url\":\"https:\\/\\/example.org\\/a\"}]"));
    QCOMPARE(entries(folder.path()), QStringList({"export.txt", "input.json"}));
    QVERIFY(alerts.importFailed.empty() && alerts.saveFailed.empty());
    QTRY_VERIFY(openDialogs().isEmpty());
}

void SaveDialogTest::closingTheWindowQuitsWithADialogOpen() {
    pellora::app::MainWindow window;
    pellora::testing::RecordingAlerts alerts;
    FileSaveDialog saveDialog(&window);
    pellora::app::AppDelegate controller(alerts, saveDialog);
    window.connectController(controller);
    controller.setUpWindow();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    saveDialog.open({"Pellora - 2026-12-15 14.03.22", QDir::tempPath()}, [](std::optional<QString>) {});
    QCOMPARE(openDialogs().size(), 1);

    // An open save dialog is a window of its own; closing the main window still quits.
    QTimer::singleShot(0, &window, [&window] { window.close(); });
    // Only reached if closing did not quit: ends the loop with a failure code.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    watchdog.start(10000);
    QCOMPARE(QApplication::exec(), 0);
    for (QFileDialog* dialog : openDialogs()) dialog->close();
}

// A style picked while the dialog is open changes what it offers: the filter, and the
// proposed name when it still ends in the old suffix; what is chosen ends in the new one.
void SaveDialogTest::dialogFollowsTheStyle_data() {
    QTest::addColumn<QString>("typed");  // empty: the proposed name
    QTest::addColumn<QString>("shown");  // in the name field after the change
    QTest::addColumn<QString>("saved");
    QTest::newRow("proposed name") << QString() << "Pellora - 2026-12-15 14.03.22.csv" << "Pellora - 2026-12-15 14.03.22.csv";
    QTest::newRow("typed name with the old suffix") << "mine.txt" << "mine.csv" << "mine.csv";
    // Qt's dialog gives a typed name the suffix of the filter chosen, as when the user picks one.
    QTest::newRow("typed name with another suffix") << "mine.json" << "mine.csv" << "mine.csv";
    QTest::newRow("typed name without a suffix") << "mine" << "mine.csv" << "mine.csv";
}

void SaveDialogTest::dialogFollowsTheStyle() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, saved);
    QTemporaryDir folder;
    FileSaveDialog saveDialog;
    std::optional<QString> chosen;
    QFileDialog* dialog = saveDialog.openFileDialog({"Pellora - 2026-12-15 14.03.22.txt", folder.path(), ".txt"},
                                                    [&](std::optional<QString> path) { chosen = std::move(path); });
    if (!typed.isEmpty()) dialog->selectFile(typed);
    saveDialog.changeSuffix(".csv");
    QCOMPARE(dialog->nameFilters(), QStringList{pellora::app::fileTypeFilter(".csv")});
    QCOMPARE(nameField(dialog)->text(), shown);
    press(dialog, QDialogButtonBox::Save);
    QVERIFY(chosen);
    QCOMPARE(QFileInfo(*chosen).fileName(), saved);
    saveDialog.changeSuffix(".md");  // closed: nothing to change
}

void SaveDialogTest::dialogGrowsWithTheFont() {
    const QFont formerFont = QApplication::font();
    QSize sizes[2];
    for (int i = 0; i < 2; ++i) {
        QFont font = formerFont;
        font.setPointSize(i == 0 ? 9 : 24);
        QApplication::setFont(font);
        FileSaveDialog saveDialog;
        QFileDialog* dialog = saveDialog.openFileDialog({"Pellora - 2026-12-15 14.03.22.txt", QDir::tempPath(), ".txt"},
                                                        [](std::optional<QString>) {});
        sizes[i] = dialog->size();
        // Wide enough for the name field to show the proposed name whole.
        QVERIFY(nameField(dialog)->width() > nameField(dialog)->fontMetrics().horizontalAdvance(nameField(dialog)->text()));
        press(dialog, QDialogButtonBox::Cancel);
    }
    QApplication::setFont(formerFont);
    QVERIFY2(sizes[1].width() > sizes[0].width() * 2 && sizes[1].height() > sizes[0].height() * 2,
             qPrintable(QString("%1x%2 and %3x%4").arg(sizes[0].width()).arg(sizes[0].height())
                            .arg(sizes[1].width()).arg(sizes[1].height())));
}

QTEST_MAIN(SaveDialogTest)
#include "save_dialog_test.moc"
