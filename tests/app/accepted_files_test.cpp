// SPDX-License-Identifier: MIT
// The texts that name the accepted files, made from the table of input shapes: for the
// extensions it claims today they read exactly as users have always seen them, where the
// window, the open dialog and a refusal show them.
#include <QLabel>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtTest>

#include <sstream>

#include "app/accepted_files.h"
#include "app/app_delegate.h"
#include "app/main_window.h"
#include "formats/firefox/mozlz4.h"
#include "test_support.h"
#include "ui/drop_view.h"
#include "ui/status_area.h"

using namespace pellora::app;

class AcceptedFilesTest : public QObject {
    Q_OBJECT

private slots:
    void textsNameTheTablesExtensions();
    void refusalsGiveTheReason();
    void refusedFilesAreNamedInTheStatusLine_data();
    void refusedFilesAreNamedInTheStatusLine();
    void firefoxsUpgradeBackupIsTakenByItsName_data();
    void firefoxsUpgradeBackupIsTakenByItsName();
    void chromiumsBookmarksFileIsTakenByItsName_data() { firefoxsUpgradeBackupIsTakenByItsName_data(); }
    void chromiumsBookmarksFileIsTakenByItsName();
};

namespace {

// Imports a file with no extension of its own in one of three ways (a drop, the command line,
// the open dialog): one drop imported, one save dialog.
void importedByName(int way, const QString& file) {
    pellora::testing::WiredWindow wired;
    auto& [window, alerts, dialog, controller] = wired;
    if (way == 0) {
        QMimeData drag;
        drag.setUrls({QUrl::fromLocalFile(file)});
        window.dropView()->enterDrag(&drag);
        QVERIFY(window.dropView()->dragAccepted());
        QVERIFY(window.dropView()->dropFiles(&drag));
    } else if (way == 1) {
        controller.importCommandLineFiles({file});
    } else {
        controller.importChosenFiles({file});
    }
    QVERIFY(pellora::testing::dropsFinished(controller));
    QVERIFY(alerts.importFailed.empty());
    QCOMPARE(dialog.opened.size(), 1u);
}

}  // namespace

void AcceptedFilesTest::textsNameTheTablesExtensions() {
    QCOMPARE(acceptedFileExtensions(), (QStringList{"txt", "json", "html", "htm", "md", "markdown", "csv", "plist", "jsonlz4", "baklz4"}));
    QCOMPARE(acceptedExtensionsListed(), QString(".txt, .json, .html, .htm, .md, .markdown, .csv, .plist, .jsonlz4, .baklz4"));
    QCOMPARE(acceptedFileNamePatterns(), (QStringList{"bookmarks", "bookmarks.bak", "upgrade.jsonlz4-*"}));
    QCOMPARE(openDialogFilter(),
             QString("Pellora sessions (*.txt *.json *.html *.htm *.md *.markdown *.csv *.plist *.jsonlz4 *.baklz4 bookmarks "
                     "bookmarks.bak upgrade.jsonlz4-*)"));
    MainWindow window;
    auto* hint = window.findChild<QLabel*>("hintLabel");
    QVERIFY(hint);
    QCOMPARE(hint->text(), QString("Drop .txt, .json, .html, .htm, .md, .markdown, .csv, .plist, .jsonlz4 or .baklz4 files here, or click (Ctrl+O)"));
}

void AcceptedFilesTest::refusalsGiveTheReason() {
    const QString reason = "only .txt, .json, .html, .htm, .md, .markdown, .csv, .plist, .jsonlz4 and .baklz4 files can be imported";
    QTemporaryDir dir;
    const QString chosen = pellora::testing::writeFixture(dir.filePath("a.pdf"), "[{\"name\":\"A\"}]");
    const QString named = pellora::testing::writeFixture(dir.filePath("b.PDF"), "[{\"name\":\"B\"}]");
    pellora::testing::RecordingAlerts alerts;
    pellora::testing::PendingSaveDialog dialog;
    AppDelegate controller(alerts, dialog);
    std::ostringstream report;
    controller.setReportStream(report);

    controller.importChosenFiles({chosen});
    QCOMPARE(alerts.importFailed.size(), 1u);
    QCOMPARE(alerts.importFailed[0].reason, reason);
    controller.importCommandLineFiles({named});
    QCOMPARE(QString::fromStdString(report.str()), named + ": " + reason + "\n");
    QVERIFY(dialog.opened.empty());
}

void AcceptedFilesTest::refusedFilesAreNamedInTheStatusLine_data() {
    QTest::addColumn<bool>("dropped");  // else named on the command line
    QTest::newRow("a drop") << true;
    QTest::newRow("the command line") << false;
}

void AcceptedFilesTest::refusedFilesAreNamedInTheStatusLine() {
    QFETCH(bool, dropped);
    QTemporaryDir dir;
    const QString good = pellora::testing::writeFixture(dir.filePath("good.json"), "[{\"name\":\"A\"}]");
    const QString program = pellora::testing::writeFixture(dir.filePath("setup.exe"), "MZ");
    const QString picture = pellora::testing::writeFixture(dir.filePath("photo.png"), "PNG");
    pellora::testing::WiredWindow wired;
    auto& [window, alerts, dialog, controller] = wired;
    std::ostringstream report;
    controller.setReportStream(report);

    const QStringList files{program, good, picture};
    if (dropped) {
        QMimeData drag;
        QList<QUrl> urls;
        for (const QString& file : files) urls.append(QUrl::fromLocalFile(file));
        drag.setUrls(urls);
        window.dropView()->enterDrag(&drag);
        QVERIFY(window.dropView()->dropFiles(&drag));
    } else {
        controller.importCommandLineFiles(files);
    }
    QVERIFY(pellora::testing::dropsFinished(controller));
    // Nothing imported, and the status line says which files and what the app takes.
    QVERIFY(dialog.opened.empty());
    QVERIFY(alerts.importFailed.empty());
    QCOMPARE(window.statusArea()->text(),
             QString("Nothing imported: only .txt, .json, .html, .htm, .md, .markdown, .csv, .plist, .jsonlz4 and .baklz4 files can be "
                     "imported setup.exe, photo.png"));
}

void AcceptedFilesTest::firefoxsUpgradeBackupIsTakenByItsName_data() {
    QTest::addColumn<int>("way");
    QTest::newRow("a drop") << 0;
    QTest::newRow("the command line") << 1;
    QTest::newRow("the open dialog") << 2;
}

// Firefox names the backup it makes before an upgrade upgrade.jsonlz4-<build>: no extension of
// its own, yet a session file the app reads.
void AcceptedFilesTest::firefoxsUpgradeBackupIsTakenByItsName() {
    QFETCH(int, way);
    std::string container = R"({"windows":[{"tabs":[{"entries":[{"url":"https://example.org/","title":"Example"}],"index":1}]}]})";
    QVERIFY(pellora::sealInMozLz4(container).ok());
    QTemporaryDir dir;
    const QString file = pellora::testing::writeFixture(dir.filePath("upgrade.jsonlz4-20261201093000"), QByteArray::fromStdString(container));
    importedByName(way, file);
}

// A Chromium profile keeps its bookmarks in a file called Bookmarks, without an extension.
void AcceptedFilesTest::chromiumsBookmarksFileIsTakenByItsName() {
    QFETCH(int, way);
    QTemporaryDir dir;
    const QString file = pellora::testing::writeFixture(
        dir.filePath("Bookmarks"),
        R"({"roots":{"bookmark_bar":{"type":"folder","name":"B","children":[{"type":"url","name":"E",)"
        R"("url":"https://example.org/"}]},"other":{"type":"folder","name":"O","children":[]}},"version":1})");
    importedByName(way, file);
}

QTEST_MAIN(AcceptedFilesTest)
#include "accepted_files_test.moc"
