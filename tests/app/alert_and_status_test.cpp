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

// Takes the URLs that QDesktopServices would hand to the desktop.
class OpenedUrls final : public QObject {
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.append(url); }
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

void AlertAndStatusTest::importFailedAlert_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");  // a part of the reason given

    QTest::newRow("record without a name") << QByteArray("[{\"notes\":\"x\"}]") << "record 1 has no \"name\"";
    QTest::newRow("not UTF-8") << QByteArray("[{\"name\":\"\xff\"}]") << "not valid UTF-8 text";
    QTest::newRow("broken JSON") << QByteArray("[{\"name\": \"a\",}]") << "JSON";
}

void AlertAndStatusTest::importFailedAlert() {
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);

    // A long folder name: the details must still be readable.
    const QString folder = dir_->filePath("a folder with a long name, as people give them, for their exports");
    QVERIFY(QDir().mkpath(folder));
    const QString bad = writeFixture(folder + "/broken sessions.json", content);
    const QString good = write("good.json", "[{\"name\":\"G\"}]");
    controller_->importDroppedFiles({bad, good});
    answerMessageBoxes(1);
    QVERIFY(dropsFinished(*controller_));

    QCOMPARE(seen_.size(), 1);
    const Seen& alert = seen_[0];
    QCOMPARE(alert.icon, QMessageBox::Warning);
    QCOMPARE(alert.text, QString("Oops, Import failed..."));
    QCOMPARE(alert.informative, QString("The file you tried to import was not in the correct format."));
    const QStringList details = alert.details.split('\n');
    QCOMPARE(details.size(), 2);
    QCOMPARE(details[0], "File: " + QDir::toNativeSeparators(bad));
    QVERIFY2(details[1].startsWith("Reason: ") && details[1].contains(reason), qPrintable(details[1]));
    // One plain reason: no reason nested in another's brackets.
    QVERIFY2(details[1].count('(') <= 1, qPrintable(details[1]));
    // Wide enough that the details are not a few words a line (a message box sizes itself
    // for its main texts, some 450 points here).
    QVERIFY2(alert.width >= std::min(alert.detailsWidth, 540),
             qPrintable(QString("%1 for %2").arg(alert.width).arg(alert.detailsWidth)));
    // Shown before the save dialog of the drop's good file.
    QVERIFY(!alert.saveDialogOpen);
    QCOMPARE(saveDialog_.opened.size(), 1u);
}

void AlertAndStatusTest::saveFailedAlert() {
    controller_->importDroppedFiles({write("in.json", "[{\"name\":\"A\"}]")});
    QVERIFY(dropsFinished(*controller_));
    const QString target = dir_->filePath("missing folder/out.txt");
    QTimer::singleShot(0, this, [this, target] { saveDialog_.close(0, target); });
    answerMessageBoxes(1);

    const Seen& alert = seen_[0];
    QCOMPARE(alert.icon, QMessageBox::Critical);
    QCOMPARE(alert.text, QString("The export could not be saved."));
    QVERIFY2(alert.informative.startsWith(QDir::toNativeSeparators(target) + "\n\n"), qPrintable(alert.informative));
    QVERIFY(alert.informative.size() > target.size() + 4);  // and a reason
    QCOMPARE(window_->statusArea()->text(), QString("Export not saved out.txt"));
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
    const QString name = "Pellora - a long name for an export of the sessions of a whole month 2026-12-15 14.03.22";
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
