// SPDX-License-Identifier: MIT
// What the user reads, from the widgets themselves: the real import-failed and save-failed
// alerts (found while they are open), and the status line through a drop, a save, a
// cancelled save and the next drop.
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTextEdit>
#include <QtTest>

#include <sstream>

#include "app/alerts.h"
#include "app/app_delegate.h"
#include "app/main_window.h"
#include "opened_urls.h"
#include "test_support.h"
#include "ui/eliding_label.h"
#include "ui/status_area.h"

using pellora::app::AppDelegate;
using pellora::app::MainWindow;
using pellora::testing::dropsFinished;
using pellora::testing::writeFixture;

namespace {

// What an open message box says.
struct Seen {
    QString text;
    QString informative;
    QString details;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int width = 0;
    int detailsWidth = 0;  // the widest line of the details, in the box's font
    bool saveDialogOpen = false;
};

}  // namespace

class AlertAndStatusTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void importFailedAlert_data();
    void importFailedAlert();
    void saveFailedAlert();
    void pathsBreakAtSeparators_data();
    void pathsBreakAtSeparators();
    void statusThroughADropAndASave();
    void statusCountsAsTheListDoes_data();
    void statusCountsAsTheListDoes();

private:
    // Reads every message box that opens until `count` were seen, answering each with OK.
    void answerMessageBoxes(int count);
    QString write(const QString& name, const QByteArray& bytes) { return writeFixture(dir_->filePath(name), bytes); }

    std::unique_ptr<QTemporaryDir> dir_;
    pellora::testing::PendingSaveDialog saveDialog_;
    std::ostringstream report_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<pellora::app::MessageBoxAlerts> alerts_;
    std::unique_ptr<AppDelegate> controller_;
    QList<Seen> seen_;
    QTimer watcher_;
};

void AlertAndStatusTest::initTestCase() {
    QCoreApplication::setOrganizationName("PelloraTest");
    QCoreApplication::setApplicationName("AlertAndStatusTest");
    watcher_.setInterval(10);
    connect(&watcher_, &QTimer::timeout, this, [this] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        Seen seen{box->text(), box->informativeText(), box->detailedText(), box->icon(), box->width(), 0,
                  !saveDialog_.opened.empty()};
        const QFontMetrics metrics(box->font());
        for (const QString& line : seen.details.split('\n')) seen.detailsWidth = std::max(seen.detailsWidth, metrics.horizontalAdvance(line));
        seen_.append(seen);
        box->button(QMessageBox::Ok)->click();
    });
}

void AlertAndStatusTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QSettings().clear();
    saveDialog_ = {};
    report_.str({});
    seen_.clear();
    window_ = std::make_unique<MainWindow>();
    alerts_ = std::make_unique<pellora::app::MessageBoxAlerts>(window_.get());
    controller_ = std::make_unique<AppDelegate>(*alerts_, saveDialog_);
    controller_->setReportStream(report_);
    window_->connectController(*controller_);
    controller_->setUpWindow();
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void AlertAndStatusTest::cleanup() {
    watcher_.stop();
    controller_.reset();
    alerts_.reset();
    window_.reset();
}

void AlertAndStatusTest::answerMessageBoxes(int count) {
    watcher_.start();
    QVERIFY(QTest::qWaitFor([&] { return seen_.size() >= count; }, 20000));
    watcher_.stop();
}

namespace {

// What a label shows of a path made by pathBrokenAtSeparators, as the user reads it.
QString asRead(QString shown) {
    shown.remove(QChar(0x200B));
    shown.replace(QChar(0x00A0), ' ');
    shown.replace(QChar(0x2011), '-');
    return shown;
}

enum class Fixture { Content, Missing, Folder };

}  // namespace

void AlertAndStatusTest::importFailedAlert_data() {
    QTest::addColumn<int>("fixture");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("reason");  // a part of the reason given

    const QString refused = "The file you tried to import was not in the correct format.";
    const QString unreadable = "The file you tried to import could not be read.";
    QTest::newRow("record without a name") << int(Fixture::Content) << QByteArray("[{\"notes\":\"x\"}]") << refused
                                           << "record 1 has no \"name\"";
    QTest::newRow("broken JSON") << int(Fixture::Content) << QByteArray("[{\"name\": \"a\",}]") << refused << "JSON";
    QTest::newRow("not UTF-8") << int(Fixture::Content) << QByteArray("[{\"name\":\"\xff\"}]") << unreadable
                               << "not valid UTF-8 text";
    QTest::newRow("missing") << int(Fixture::Missing) << QByteArray() << "The file you tried to import is not there."
                             << "No such file";
    QTest::newRow("a folder named like a file") << int(Fixture::Folder) << QByteArray() << unreadable << "";
}

void AlertAndStatusTest::importFailedAlert() {
    QFETCH(int, fixture);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QFETCH(QString, reason);

    // A long folder and a name with spaces and hyphens: broken only between the two.
    const QString folder = dir_->filePath("a folder with a long name, as people give them");
    QVERIFY(QDir().mkpath(folder));
    const QString name = "broken sessions - 2026-12-15.json";
    const QString bad = folder + "/" + name;
    if (Fixture(fixture) == Fixture::Content) writeFixture(bad, content);
    if (Fixture(fixture) == Fixture::Folder) QVERIFY(QDir().mkpath(bad));
    const QString good = write("good.json", "[{\"name\":\"G\"}]");
    controller_->importDroppedFiles({bad, good});
    answerMessageBoxes(1);
    QVERIFY(dropsFinished(*controller_));

    QCOMPARE(seen_.size(), 1);
    const Seen& alert = seen_[0];
    QCOMPARE(alert.icon, QMessageBox::Warning);
    QCOMPARE(alert.text, QString("Oops, Import failed..."));
    // The message, then the file and the reason in the alert's own text.
    const QStringList lines = alert.informative.split('\n');
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], message);
    QCOMPARE(lines[1], QString());
    QCOMPARE(asRead(lines[2]), QDir::toNativeSeparators(bad));
    QVERIFY2(lines[2].endsWith(QChar(0x200B) + QString(name).replace(' ', QChar(0x00A0)).replace('-', QChar(0x2011))),
             qPrintable(lines[2]));
    QVERIFY2(lines[3].startsWith("Reason: ") && lines[3].contains(reason), qPrintable(lines[3]));
    // One plain reason: no reason nested in another's brackets.
    QVERIFY2(lines[3].count('(') <= 1, qPrintable(lines[3]));
    // The details hold the same, for copying.
    QCOMPARE(alert.details, "File: " + QDir::toNativeSeparators(bad) + "\n" + lines[3]);
    // Every alert has one width, whatever it says.
    static int firstWidth = alert.width;
    QCOMPARE(alert.width, firstWidth);
    QVERIFY2(alert.width >= 400, qPrintable(QString::number(alert.width)));
    // Shown before the save dialog of the drop's good file.
    QVERIFY(!alert.saveDialogOpen);
    QCOMPARE(saveDialog_.opened.size(), 1u);
}

void AlertAndStatusTest::saveFailedAlert() {
    controller_->importDroppedFiles({write("in.json", "[{\"name\":\"A\"}]")});
    QVERIFY(dropsFinished(*controller_));
    const QString target = dir_->filePath("missing folder/Pellora - a long name for an export 2026-12-15.txt");
    QTimer::singleShot(0, this, [this, target] { saveDialog_.close(0, target); });
    answerMessageBoxes(1);

    const Seen& alert = seen_[0];
    QCOMPARE(alert.icon, QMessageBox::Critical);
    QCOMPARE(alert.text, QString("The export could not be saved."));
    const QStringList parts = alert.informative.split("\n\n");
    QCOMPARE(parts.size(), 2);
    QCOMPARE(asRead(parts[0]), QDir::toNativeSeparators(target));
    QVERIFY(!parts[0].contains(' '));  // the name is not broken in its middle
    QVERIFY(!parts[1].isEmpty());      // and a reason
    QCOMPARE(window_->statusArea()->text(), "Export not saved " + QFileInfo(target).fileName());
}

void AlertAndStatusTest::pathsBreakAtSeparators_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("shown");  // '|' for a break opportunity, '_' for a glued space, '~' a glued hyphen

    QTest::newRow("plain") << "/home/ann/s.json" << "/|home/|ann/|s.json";
    QTest::newRow("spaces and hyphens") << "/tmp/my sessions - 12-15.json" << "/|tmp/|my_sessions_~_12~15.json";
    QTest::newRow("relative") << "a b/c" << "a_b/|c";
}

void AlertAndStatusTest::pathsBreakAtSeparators() {
    QFETCH(QString, path);
    QFETCH(QString, shown);
    const QFontMetrics metrics(QApplication::font());
    QString expected = shown;
    expected.replace('|', QChar(0x200B)).replace('_', QChar(0x00A0)).replace('~', QChar(0x2011));
    QCOMPARE(pellora::app::pathBrokenAtSeparators(path, metrics, 10000), expected);

    // A name too wide for the alert is shortened in its middle, its folders kept whole.
    const QString longName = QString("x").repeated(300) + ".json";
    const QString broken = pellora::app::pathBrokenAtSeparators("/tmp/" + longName, metrics, 200);
    QVERIFY(broken.startsWith(QString("/") + QChar(0x200B) + "tmp/" + QChar(0x200B)));
    const QString last = broken.section(QChar(0x200B), -1);
    QVERIFY2(last.contains(QChar(0x2026)) && last.endsWith(".json"), qPrintable(last));
    QVERIFY(metrics.horizontalAdvance(last) <= 200);
}

void AlertAndStatusTest::statusThroughADropAndASave() {
    OpenedUrls opened;
    QDesktopServices::setUrlHandler("file", &opened, "open");
    pellora::ui::StatusArea* status = window_->statusArea();
    const QByteArray record =
        "[{\"name\":\"B\",\"windows\":\"[{\\\"tabs\\\":[{\\\"url\\\":\\\"a1\\\"},{\\\"url\\\":\\\"a2\\\"}]}]\"}]";
    const QString input = write("in.json", record);

    // While the dialog is open: what was imported.
    controller_->importDroppedFiles({input});
    QVERIFY(dropsFinished(*controller_));
    QCOMPARE(status->messageLabel()->text(), QString("Imported 1 session, 1 window, 2 tabs"));
    QVERIFY(!status->folderButton()->isVisible());

    // After the save: what was saved and where, and the folder to open.
    QVERIFY(QDir(dir_->path()).mkpath("exports"));
    const QString name = "Pellora - a long name for an export of the sessions of a whole month, every window of every "
                         "day and every tab of every window, 2026-12-15 14.03.22";
    saveDialog_.close(0, dir_->filePath("exports/" + name));
    QVERIFY(pellora::testing::exportsFinished(*controller_));
    QCOMPARE(status->messageLabel()->text(), QString("Saved 1 session, 1 window, 2 tabs to"));
    QCOMPARE(status->detailLabel()->fullText(), name + ".txt");
    QTRY_VERIFY(status->folderButton()->isVisible());
    QTest::qWait(0);
    const QString shown = status->detailLabel()->text();
    QVERIFY2(shown.contains(QChar(0x2026)) && shown.startsWith("Pellora") && shown.endsWith(".txt"), qPrintable(shown));
    QTest::mouseClick(status->folderButton(), Qt::LeftButton);
    QCOMPARE(opened.urls, QList<QUrl>{QUrl::fromLocalFile(dir_->filePath("exports"))});

    // A new drop starts with a clear line; a cancelled dialog says that nothing was saved.
    const QString broken = write("broken.json", "[{}]");
    controller_->importDroppedFiles({broken});
    QCOMPARE(status->text(), QString());
    answerMessageBoxes(1);
    QVERIFY(dropsFinished(*controller_));
    QCOMPARE(status->text(), QString());
    QVERIFY(!status->folderButton()->isVisible());

    controller_->importDroppedFiles({input});
    QVERIFY(dropsFinished(*controller_));
    QCOMPARE(status->text(), QString("Imported 1 session, 1 window, 2 tabs"));
    saveDialog_.close(1, std::nullopt);
    QCOMPARE(status->text(), QString("Export not saved"));
    QDesktopServices::unsetUrlHandler("file");
}

// Windows and tabs are counted as the renderers and pellora-convert --list count them: a
// "windows" list with anything but objects in it holds no windows, a "tabs" list likewise.
void AlertAndStatusTest::statusCountsAsTheListDoes_data() {
    QTest::addColumn<QByteArray>("windows");
    QTest::addColumn<QString>("status");
    QTest::newRow("tabs with a text among them")
        << QByteArray(R"([{"tabs":[{"url":"a"},"b"]},{"tabs":[{"url":"c"},{}]}])")
        << "Imported 1 session, 2 windows, 2 tabs";
    QTest::newRow("a window that is no object") << QByteArray(R"([{"tabs":[{"url":"a"}]},3])")
                                                << "Imported 1 session, 0 windows, 0 tabs";
    QTest::newRow("tabs that are no list") << QByteArray(R"([{"tabs":{"url":"a"}},{"title":"W"}])")
                                           << "Imported 1 session, 2 windows, 0 tabs";
}

void AlertAndStatusTest::statusCountsAsTheListDoes() {
    QFETCH(QByteArray, windows);
    QFETCH(QString, status);
    QByteArray quoted = windows;
    quoted.replace("\"", "\\\"");
    const QString input = write("in.json", "[{\"name\":\"S\",\"windows\":\"" + quoted + "\"}]");
    controller_->importDroppedFiles({input});
    QVERIFY(dropsFinished(*controller_));
    QCOMPARE(window_->statusArea()->text(), status);
    saveDialog_.close(0, std::nullopt);
}

QTEST_MAIN(AlertAndStatusTest)
#include "alert_and_status_test.moc"
