// SPDX-License-Identifier: MIT
// Drops imported off the GUI thread: the files one at a time and only when asked, the
// records handed over in file order, the event loop running all the while (a large drop
// shows its progress and can be cancelled), a failed file's alert shown before the next
// file is read, and every record delivered by the style stored when it arrives.
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <sstream>

#include "app/app_delegate.h"
#include "app/drop_import.h"
#include "app/export_style_setting.h"
#include "export/export_writer.h"
#include "formats/export_styles.h"
#include "formats/text/text_style.h"
#include "platform/json_reader.h"
#include "test_support.h"
#include "ui/status_area.h"

using pellora::app::AppDelegate;
using pellora::app::DropImport;
using pellora::app::RecordBatchHandle;
using pellora::testing::dropsFinished;
using pellora::testing::saveThrough;
using pellora::testing::readAll;
using pellora::testing::writeFixture;

namespace {

// A JSON array of `count` session records named PREFIX-1..., each with one window of
// `tabs` tabs, about 60 bytes a tab.
QByteArray sessions(const QByteArray& prefix, int count, int tabs) {
    QByteArray window = "[{\\\"tabs\\\":[";
    for (int t = 0; t < tabs; ++t) {
        if (t) window += ',';
        window += "{\\\"url\\\":\\\"https://example.org/page/" + QByteArray::number(t) + "\\\"}";
    }
    window += "]}]";
    QByteArray out = "[";
    for (int i = 1; i <= count; ++i) {
        if (i > 1) out += ',';
        out += "{\"name\":\"" + prefix + "-" + QByteArray::number(i) + "\",\"notes\":\"\",\"windows\":\"" + window + "\"}";
    }
    return out + "]";
}

// The sessions' names in an export in the Pellora style.
QStringList namesIn(const QByteArray& exported) {
    QStringList names;
    const auto parsed = pellora::json::parse(exported.toStdString());
    if (!parsed || !parsed.value().isArray()) return {"not an array"};
    for (const auto& record : *parsed.value().asArray()) names.append(QString::fromStdString(*record.find("name")->asString()));
    return names;
}

void storeStyle(pellora::exporting::ExportStyle style) {
    QSettings settings;
    settings.setValue(pellora::app::kExportStyleKey, pellora::exporting::storedValue(style));
    settings.sync();
}

// Alerts that run a step of the test while the alert would be open.
class ScriptedAlerts final : public pellora::app::Alerts {
public:
    std::function<void(const QString& path)> onImportFailed;
    QStringList importFailed;

    void showImportFailedAlert(const QString& path, const QString&, pellora::app::ImportFailure) override {
        importFailed.append(QFileInfo(path).fileName());
        if (onImportFailed) onImportFailed(path);
    }
    void showSaveFailedAlert(const QString&, const QString&) override {}
};

}  // namespace

class DropImportTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void filesAreReadOneAtATimeWhenAsked();
    void cancelledImportHandsNothingOver();
    void largeDropKeepsTheWindowResponsive();
    void largeSaveKeepsTheWindowResponsive();
    void cancelEndsTheDropWithoutADialog();
    void failedFilesAlertComesBeforeTheNextFileIsRead();
    void theStyleAtTheSaveIsTheStyleOfTheWholeDrop();
    void dropsArrivingDuringADropWaitTheirTurn();
    void styleChangedDuringImportAndDialog();
    void progressMovesWithinAFile();
    void dropAfterACancelWaitsForTheCancelledFile();

private:
    QString write(const QString& name, const QByteArray& bytes) { return writeFixture(dir_->filePath(name), bytes); }
    QStringList entries() const { return QDir(dir_->path()).entryList(QDir::Files, QDir::Name); }

    std::unique_ptr<QTemporaryDir> dir_;
    ScriptedAlerts alerts_;
    pellora::testing::PendingSaveDialog saveDialog_;
    std::ostringstream report_;
    pellora::ui::StatusArea status_;
    std::unique_ptr<AppDelegate> controller_;
};

void DropImportTest::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCoreApplication::setOrganizationName("PelloraTest");
    QCoreApplication::setApplicationName("DropImportTest");
    status_.show();  // its buttons are clicked
    QVERIFY(QTest::qWaitForWindowExposed(&status_));
}

void DropImportTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QSettings().clear();
    alerts_ = {};
    saveDialog_ = {};
    report_.str({});
    controller_ = std::make_unique<AppDelegate>(alerts_, saveDialog_);
    controller_->setReportStream(report_);
    controller_->setStatusArea(&status_);
}

void DropImportTest::cleanup() {
    controller_.reset();  // waits for any file still being read
    status_.clear();
}

void DropImportTest::filesAreReadOneAtATimeWhenAsked() {
    const QString first = write("first.json", sessions("first", 600, 3));
    const QString broken = write("broken.json", "[{\"notes\":\"no name\"}]");
    const QString third = write("third.json", sessions("third", 2, 1));
    DropImport import({first, broken, third}, false);
    QCOMPARE(import.sizes().size(), 3u);
    QCOMPARE(import.totalBytes(), QFileInfo(first).size() + QFileInfo(broken).size() + QFileInfo(third).size());

    QStringList names;
    QList<Qt::HANDLE> threads;
    std::vector<pellora::app::ExportSummary> summaries;
    QList<qsizetype> outcomes;
    connect(&import, &DropImport::recordsRead, this, [&](const RecordBatchHandle& batch) {
        threads.append(QThread::currentThreadId());
        summaries.push_back(batch->summary);
        for (const auto& record : batch->records) names.append(QString::fromStdString(*record.find("name")->asString()));
    });
    QSignalSpy imported(&import, &DropImport::fileImported);

    import.readFile(0);
    QVERIFY(imported.wait(20000));
    // Handed over in batches, in file order, on the GUI thread.
    QCOMPARE(names.size(), 600);
    QCOMPARE(names.front(), QString("first-1"));
    QCOMPARE(names.back(), QString("first-600"));
    QVERIFY(summaries.size() >= 2);
    pellora::app::ExportSummary total;
    for (const auto& summary : summaries) total += summary;
    QCOMPARE(total, (pellora::app::ExportSummary{600, 600, 1800}));
    for (Qt::HANDLE thread : threads) QCOMPARE(thread, QThread::currentThreadId());
    QCOMPARE(imported.takeFirst().at(0).value<qsizetype>(), 0);

    // Nothing more is read until asked: the third file changes before it is asked for.
    QTest::qWait(50);
    QCOMPARE(imported.size(), 0);
    import.readFile(1);
    QVERIFY(imported.wait(20000));
    const auto failed = imported.takeFirst();
    QCOMPARE(failed.at(0).value<qsizetype>(), 1);
    // The status crosses the threads whole: kind and reason.
    const auto refused = failed.at(1).value<pellora::Status>();
    QVERIFY(!refused);
    QVERIFY(refused.kind() == pellora::ErrorKind::Refused);
    QCOMPARE(QString::fromStdString(refused.reason()), QString("record 1 has no \"name\""));
    writeFixture(third, sessions("changed", 1, 1));
    import.readFile(2);
    QVERIFY(imported.wait(20000));
    QVERIFY(imported.takeFirst().at(1).value<pellora::Status>().ok());
    QCOMPARE(names.back(), QString("changed-1"));
    QCOMPARE(names.size(), 601);
}

void DropImportTest::cancelledImportHandsNothingOver() {
    const QString big = write("big.json", sessions("big", 3000, 40));
    DropImport import({big, big}, false);
    QSignalSpy records(&import, &DropImport::recordsRead);
    QSignalSpy imported(&import, &DropImport::fileImported);
    QSignalSpy finished(&import, &DropImport::finished);
    import.readFile(0);
    import.cancel();
    QVERIFY(import.cancelled());
    import.readFile(1);  // refused once cancelled
    QVERIFY(finished.wait(20000));
    QTest::qWait(20);
    QCOMPARE(records.size(), 0);
    QCOMPARE(imported.size(), 0);
}

void DropImportTest::largeDropKeepsTheWindowResponsive() {
    // Three files of some 12 MB each.
    const QByteArray content = sessions("big", 1500, 200);
    QVERIFY(content.size() > 10'000'000);
    const QStringList paths{write("a.json", content), write("b.json", content), write("c.json", content)};
    controller_->setProgressDelay(std::chrono::milliseconds(0));

    int ticks = 0;
    int ticksWithProgress = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] {
        ++ticks;
        if (status_.progressShown()) ++ticksWithProgress;
    });
    timer.start(5);
    QElapsedTimer clock;
    clock.start();
    controller_->importDroppedFiles(paths);
    QVERIFY(controller_->importing());
    QVERIFY(QTest::qWaitFor([this] { return status_.progressShown(); }, 5000));
    QVERIFY2(status_.text().startsWith("Importing: "), qPrintable(status_.text()));
    QVERIFY(dropsFinished(*controller_));
    const qint64 took = clock.elapsed();
    timer.stop();

    // The loop kept turning: a tick at least every 100 ms on average while the files were read.
    QVERIFY2(ticksWithProgress >= took / 100, qPrintable(QString("%1 ticks in %2 ms").arg(ticksWithProgress).arg(took)));
    QVERIFY(!status_.progressShown());
    QCOMPARE(status_.text(), QString("Imported 4,500 sessions, 4,500 windows, 900,000 tabs"));
    QCOMPARE(saveDialog_.opened.size(), 1u);
    QVERIFY(alerts_.importFailed.isEmpty());
    QVERIFY(saveThrough(saveDialog_, *controller_, 0, dir_->filePath("out.txt")));
    const QStringList names = namesIn(readAll(dir_->filePath("out.txt")));
    QCOMPARE(names.size(), 4500);
    QCOMPARE(names[1500], QString("big-1"));
}

// The export is written off the GUI thread: the loop keeps turning while a large export is
// written, and the line shows how far the save has come.
void DropImportTest::largeSaveKeepsTheWindowResponsive() {
    const QByteArray content = sessions("big", 3000, 200);
    controller_->importDroppedFiles({write("a.json", content), write("b.json", content)});
    QVERIFY(dropsFinished(*controller_));
    QCOMPARE(saveDialog_.opened.size(), 1u);

    int ticks = 0;
    QStringList shown;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] {
        ++ticks;
        if (status_.progressShown() && (shown.isEmpty() || shown.back() != status_.text())) shown.append(status_.text());
    });
    timer.start(5);
    QElapsedTimer clock;
    clock.start();
    saveDialog_.close(0, dir_->filePath("out.txt"));
    QVERIFY(controller_->saving());
    QVERIFY(pellora::testing::exportsFinished(*controller_));
    const qint64 took = clock.elapsed();
    timer.stop();

    QVERIFY2(ticks >= took / 100, qPrintable(QString("%1 ticks in %2 ms").arg(ticks).arg(took)));
    QVERIFY(!shown.isEmpty());
    QVERIFY2(shown.front().startsWith("Saving: ") && shown.front().endsWith(" of 6,000 sessions"), qPrintable(shown.front()));
    QVERIFY(!status_.progressShown());
    QCOMPARE(status_.text(), QString("Saved 6,000 sessions, 6,000 windows, 1,200,000 tabs to out.txt"));
    const QStringList names = namesIn(readAll(dir_->filePath("out.txt")));
    QCOMPARE(names.size(), 6000);
    QCOMPARE(names[3000], QString("big-1"));
}

void DropImportTest::cancelEndsTheDropWithoutADialog() {
    const QByteArray content = sessions("big", 1500, 200);
    const QStringList paths{write("a.json", content), write("b.json", content), write("c.json", content),
                            write("d.json", content)};
    const QStringList before = entries();
    controller_->setProgressDelay(std::chrono::milliseconds(0));
    controller_->importDroppedFiles(paths);
    QVERIFY(QTest::qWaitFor([this] { return status_.progressShown(); }, 5000));
    QVERIFY(status_.cancelButton()->isVisible());
    QTest::mouseClick(status_.cancelButton(), Qt::LeftButton);

    QVERIFY(!controller_->importing());
    QVERIFY(!status_.progressShown());
    QCOMPARE(status_.text(), QString("Import cancelled"));
    QVERIFY(controller_->records().empty());
    // The file being read is let go in the background; nothing comes of it.
    QTRY_VERIFY_WITH_TIMEOUT(controller_->findChildren<DropImport*>().isEmpty(), 20000);
    QTest::qWait(20);
    QVERIFY(saveDialog_.opened.empty());
    QVERIFY(alerts_.importFailed.isEmpty());
    QCOMPARE(entries(), before);
    QCOMPARE(status_.text(), QString("Import cancelled"));
}

void DropImportTest::failedFilesAlertComesBeforeTheNextFileIsRead() {
    const QString first = write("1.json", sessions("one", 1, 1));
    const QString second = write("2.json", "[{\"notes\":\"no name\"}]");
    const QString third = write("3.json", sessions("three", 1, 1));
    // While the second file's alert is open, the third file changes: what is imported
    // shows whether it was read before the alert or after.
    alerts_.onImportFailed = [&](const QString& path) {
        QCOMPARE(path, second);
        QVERIFY(saveDialog_.opened.empty());
        writeFixture(third, sessions("after the alert", 1, 1));
    };
    controller_->importDroppedFiles({first, second, third});
    QVERIFY(dropsFinished(*controller_));
    QCOMPARE(alerts_.importFailed, QStringList{"2.json"});
    QCOMPARE(saveDialog_.opened.size(), 1u);
    QVERIFY(saveThrough(saveDialog_, *controller_, 0, dir_->filePath("out.txt")));
    QCOMPARE(namesIn(readAll(dir_->filePath("out.txt"))), (QStringList{"one-1", "after the alert-1"}));
}

void DropImportTest::theStyleAtTheSaveIsTheStyleOfTheWholeDrop() {
    const QString first = write("1.json", sessions("one", 2, 2));
    const QString second = write("2.json", "[{\"notes\":\"no name\"}]");
    const QString third = write("3.json", sessions("three", 1, 3));
    // The user picks the text style while the second file's alert is open: the records that
    // arrived before it and those after it are exported alike, none lost.
    alerts_.onImportFailed = [](const QString&) { storeStyle(pellora::exporting::ExportStyle::Text); };
    controller_->importDroppedFiles({first, second, third});
    QVERIFY(dropsFinished(*controller_));
    QCOMPARE(saveDialog_.opened.size(), 1u);
    QCOMPARE(saveDialog_.opened[0].request.suffix, QString(".txt"));
    QCOMPARE(status_.text(), QString("Imported 3 sessions, 3 windows, 7 tabs"));
    QVERIFY(saveThrough(saveDialog_, *controller_, 0, dir_->filePath("out")));
    const QByteArray window2 = "===== Window =====\nhttps://example.org/page/0\nhttps://example.org/page/1\n\n\n";
    QCOMPARE(readAll(dir_->filePath("out.txt")),
             QByteArray("+++++++ Session +++++++\n" + window2 + "\n\n\n+++++++ Session +++++++\n" + window2 +
                        "\n\n\n+++++++ Session +++++++\n===== Window =====\nhttps://example.org/page/0\n"
                        "https://example.org/page/1\nhttps://example.org/page/2\n\n\n\n\n"));
}

// A drop that arrives while one is imported waits until that one has been imported and
// saved, and the progress line counts it.
void DropImportTest::dropsArrivingDuringADropWaitTheirTurn() {
    const QString big = write("big.json", sessions("big", 1500, 60));
    const QString small = write("small.json", sessions("small", 1, 1));
    controller_->setProgressDelay(std::chrono::milliseconds(0));
    QSignalSpy finished(controller_.get(), &AppDelegate::dropFinished);
    controller_->importDroppedFiles({big});
    controller_->importDroppedFiles({small});
    QVERIFY(controller_->importing());
    QCOMPARE(controller_->waitingDrops(), 1);
    QVERIFY(QTest::qWaitFor([this] { return status_.progressShown(); }, 5000));
    QVERIFY2(status_.text().endsWith("(1 more drop waiting)"), qPrintable(status_.text()));
    QVERIFY(dropsFinished(*controller_));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(saveDialog_.opened.size(), 1u);
    QVERIFY(QTest::qWaitFor([this] { return status_.text().endsWith("1 more drop waiting"); }, 1000));

    QVERIFY(saveThrough(saveDialog_, *controller_, 0, dir_->filePath("big.txt")));
    QVERIFY(dropsFinished(*controller_));
    QCOMPARE(finished.size(), 2);
    QCOMPARE(saveDialog_.opened.size(), 2u);
    QVERIFY(saveThrough(saveDialog_, *controller_, 1, dir_->filePath("small.txt")));
    QCOMPARE(namesIn(readAll(dir_->filePath("small.txt"))), QStringList{"small-1"});
    QCOMPARE(namesIn(readAll(dir_->filePath("big.txt"))).size(), 1500);
}

// The style clicked while a large file is read, and again while the dialog is open, decides
// nothing: the style selected when the dialog is confirmed is the style of every session.
void DropImportTest::styleChangedDuringImportAndDialog() {
    const QByteArray content = sessions("big", 3000, 40);
    const QString big = write("big.json", content);
    QPushButton csv;
    csv.setObjectName("csv");
    QPushButton text;
    text.setObjectName("text");
    controller_->importDroppedFiles({big});
    // Part of the way through the file: some records have arrived, not all.
    QVERIFY(QTest::qWaitFor([this] { return !controller_->records().empty() || !controller_->importing(); }, 30000));
    const bool midway = controller_->importing();
    if (!midway) qInfo("the file was read before the style could be changed");
    controller_->setExportStyle(&csv);
    QVERIFY(dropsFinished(*controller_));
    QCOMPARE(saveDialog_.opened.size(), 1u);
    QCOMPARE(saveDialog_.opened[0].request.suffix, QString(".csv"));  // selected when it opened

    controller_->setExportStyle(&text);
    QCOMPARE(saveDialog_.suffixChanges, std::vector<QString>{".txt"});
    QVERIFY(saveThrough(saveDialog_, *controller_, 0, dir_->filePath("out")));

    const auto records = pellora::json::parse(content.toStdString());
    QVERIFY(records);
    const std::string expected =
        pellora::exporting::renderExportText(pellora::exporting::ExportStyle::Text, *records.value().asArray());
    const QByteArray saved = readAll(dir_->filePath("out.txt"));
    QCOMPARE(saved.count("+++++++ Session +++++++\n"), 3000);
    QVERIFY(saved == QByteArray::fromStdString(expected));
    QVERIFY(!QFileInfo::exists(dir_->filePath("out.csv")));
}

// Within one large file the progress moves as the file is read, not only when it is done.
void DropImportTest::progressMovesWithinAFile() {
    const QByteArray content = sessions("big", 1500, 200);
    const QString big = write("big.json", content);
    controller_->setProgressDelay(std::chrono::milliseconds(0));
    QList<qint64> told;
    QStringList shown;
    QList<int> bar;
    controller_->importDroppedFiles({big});
    const QList<DropImport*> imports = controller_->findChildren<DropImport*>();
    QCOMPARE(imports.size(), 1);
    // Connected after the controller: the line has been drawn when this runs.
    connect(imports.front(), &DropImport::fileProgress, this, [&](qsizetype index, qint64 bytesRead) {
        QCOMPARE(index, 0);
        told.append(bytesRead);
        shown.append(status_.text());
        bar.append(status_.progressBar()->value());
    });
    QVERIFY(dropsFinished(*controller_));

    QVERIFY2(told.size() >= 5, qPrintable(QString::number(told.size())));
    for (qsizetype i = 1; i < told.size(); ++i) QVERIFY(told[i] - told[i - 1] >= 1 << 20);
    QVERIFY(told.back() <= content.size());
    const QString middle = shown[told.size() / 2];
    QVERIFY2(middle.startsWith("Importing: 0 of 1 files, ") && !middle.contains(", 0 B of ") &&
                 !middle.contains(", 0 bytes of "),
             qPrintable(middle));
    QVERIFY(bar[told.size() / 2] > status_.progressBar()->minimum());
}

void DropImportTest::dropAfterACancelWaitsForTheCancelledFile() {
    const QString big = write("big.json", sessions("big", 3000, 200));
    const QString small = write("small.json", sessions("small", 1, 1));
    controller_->setProgressDelay(std::chrono::milliseconds(0));
    controller_->importDroppedFiles({big});
    QVERIFY(QTest::qWaitFor([this] { return status_.progressShown(); }, 5000));
    const QList<DropImport*> imports = controller_->findChildren<DropImport*>();
    QCOMPARE(imports.size(), 1);
    QPointer<DropImport> cancelled = imports.front();
    controller_->cancelImport();
    // Usually still reading the big file; on a machine that got there first, the rest
    // still holds but does not wait (asserting the timing would make the test flaky).
    if (!cancelled || !cancelled->running()) qInfo("the big file was read before the cancel came");

    // The next drop's file is read only once the cancelled one is done with: the core
    // never runs on two threads at once.
    bool aloneWhenRead = false;
    connect(controller_.get(), &AppDelegate::dropFinished, this, [&] { aloneWhenRead = !cancelled || !cancelled->running(); });
    controller_->importDroppedFiles({small});
    QVERIFY(dropsFinished(*controller_));
    QVERIFY(aloneWhenRead);
    QCOMPARE(saveDialog_.opened.size(), 1u);
    QVERIFY(saveThrough(saveDialog_, *controller_, 0, dir_->filePath("out.txt")));
    QCOMPARE(namesIn(readAll(dir_->filePath("out.txt"))), QStringList{"small-1"});
}

QTEST_MAIN(DropImportTest)
#include "drop_import_test.moc"
