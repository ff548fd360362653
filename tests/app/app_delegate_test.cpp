// SPDX-License-Identifier: MIT
// The controller's handling of a drop, with the alerts and the save dialog replaced:
// which files raise the import-failed alert, when a save dialog opens and what it
// saves, what a save does with the user's answer, and that every drop starts afresh.
#include <QCheckBox>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

#include <atomic>
#include <sstream>

#include "app/app_delegate.h"
#include "app/export_save.h"
#include "app/export_style_setting.h"
#include "app/main_window.h"
#include "export/export_writer.h"
#include "formats/export_styles.h"
#include "platform/json_reader.h"
#include "record/record_windows.h"
#include "test_support.h"
#include "ui/status_area.h"

using pellora::app::AppDelegate;
using pellora::testing::dropsFinished;
using pellora::testing::saveThrough;
using pellora::testing::PendingSaveDialog;
using pellora::testing::RecordingAlerts;

namespace {

// The windows value is itself a string of JSON, so its quotes are escaped once for JSON and once
// more for C++. It decodes to one session B with one window and the two tabs a1 and a2, which is
// where the counts 1, 1 and 2 in the status texts come from.
const QByteArray kTabsRecord =
    "[{\"name\":\"B\",\"notes\":\"\",\"windows\":\"[{\\\"title\\\":\\\"w\\\",\\\"tabs\\\":[{\\\"url\\\":\\\"a1\\\"},{\\\"url\\\":\\\"a2\\\"}]}]\"}]";

using pellora::testing::readAll;

// Takes a plain int and not the enum so that a number with no style behind it can be stored too.
// The sync writes the value out at once, before the controller is asked to do anything.
void storeStyle(int style) {
    QSettings settings;
    settings.setValue(pellora::app::kExportStyleKey, style);
    settings.sync();
}

}  // namespace

// Every row runs against its own temporary folder, settings and controller, which init() makes
// anew. Only the status area lives through the whole run, so its text has to be emptied between
// rows. A test drops files, waits for the import, answers the recorded dialog by its index in
// opened, and then compares files, alerts, printed lines and status text.
class AppDelegateTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs these private slots in the order they are declared. It calls initTestCase()
    // once and init() before each test row, and takes the rows of a test from the slot of the same
    // name that ends in _data.
    void initTestCase();
    void init();
    void dropHandling_data();
    void dropHandling();
    void unreadableFileIsPrintedAndAlerted_data();
    void unreadableFileIsPrintedAndAlerted();
    void exportFollowsTheStoredStyle_data();
    void exportFollowsTheStoredStyle();
    void secondDropWhileADialogIsOpen();
    void cancelledSaveKeepsTheTarget_data();
    void cancelledSaveKeepsTheTarget();
    void closingWithAPendingExportAsks();
    void statusLine_data();
    void statusLine();
    void saving_data();
    void saving();
    void saveDialogIsPrepared();
    void chosenFiles_data();
    void chosenFiles();
    void saveNameEndsInTheStylesSuffix_data();
    void saveNameEndsInTheStylesSuffix();
    void saveDialogStartsWhereTheLastSaveWent();
    void filesFromTheCommandLine_data();
    void filesFromTheCommandLine();
    void duplicateTabsAreLeftOutWhenChosen_data();
    void duplicateTabsAreLeftOutWhenChosen();
    void anUnnamedSessionIsCalledByItsNumberInTheDrop();
    void outlineFilesDropAsOne();

private:
    // Puts a file into this row's temporary folder and gives back its full path, ready to be
    // passed as a dropped file.
    QString write(const QString& name, const QByteArray& bytes);

    std::unique_ptr<QTemporaryDir> dir_;
    RecordingAlerts alerts_;
    PendingSaveDialog saveDialog_;
    std::ostringstream report_;
    pellora::ui::StatusArea status_;
    // Declared last so that it is destroyed first: it was handed the alerts, the dialog, the
    // report stream and the status area, and those must outlive it.
    std::unique_ptr<AppDelegate> controller_;
};

// The expected texts use English separators, so the default locale is fixed here whatever the
// machine's own is. The organization and application names give QSettings a store that belongs to
// this test, which matters because init() clears it.
void AppDelegateTest::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCoreApplication::setOrganizationName("PelloraTest");
    QCoreApplication::setApplicationName("AppDelegateTest");
    status_.show();  // its Cancel button is clicked
    QVERIFY(QTest::qWaitForWindowExposed(&status_));
}

// Puts back the starting state before each row. The recorders are emptied before the new
// controller is made over them, so what a test counts comes from its own drops alone.
void AppDelegateTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    // Drops the stored style, the choice on duplicate tabs and the folder of the last save, so a
    // row that stores nothing meets the defaults of a first launch.
    QSettings().clear();
    alerts_ = {};
    saveDialog_ = {};
    report_.str({});
    status_.clear();
    controller_ = std::make_unique<AppDelegate>(alerts_, saveDialog_);
    controller_->setReportStream(report_);
    controller_->setStatusArea(&status_);
}

QString AppDelegateTest::write(const QString& name, const QByteArray& bytes) {
    return pellora::testing::writeFixture(dir_->filePath(name), bytes);
}

// A file counts as failed when a record in it has no name, yet the records read before that one
// are kept. They reach the export only when another file of the drop succeeds. With
// secondLacksName and b the export holds A1 and B, and with secondLacksName alone no dialog opens
// and A1 goes nowhere.
void AppDelegateTest::dropHandling_data() {
    QTest::addColumn<QList<QByteArray>>("files");
    QTest::addColumn<QList<int>>("alerted");     // indices of the files that failed, in order
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<QByteArray>("saved");

    const QByteArray a = "[{\"name\":\"A\"}]";
    const QByteArray b = "[{\"name\":\"B\"}]";
    const QByteArray c = "[{\"name\":\"C\"}]";
    const QByteArray noName = "[{\"notes\":\"x\"}]";
    const QByteArray empty = "[{}]";
    const QByteArray secondLacksName = "[{\"name\":\"A1\"},{\"notes\":\"\"}]";

    QTest::newRow("one good file") << QList<QByteArray>{a} << QList<int>{} << true << a;
    QTest::newRow("one failing file") << QList<QByteArray>{noName} << QList<int>{0} << false << QByteArray();
    QTest::newRow("all succeed: one dialog") << QList<QByteArray>{a, b, c} << QList<int>{} << true
                                             << QByteArray("[{\"name\":\"A\"},{\"name\":\"B\"},{\"name\":\"C\"}]");
    QTest::newRow("second of three fails") << QList<QByteArray>{a, noName, c} << QList<int>{1} << true
                                           << QByteArray("[{\"name\":\"A\"},{\"name\":\"C\"}]");
    QTest::newRow("two failing files") << QList<QByteArray>{empty, noName} << QList<int>{0, 1} << false << QByteArray();
    QTest::newRow("second record lacks name, alone")
        << QList<QByteArray>{secondLacksName} << QList<int>{0} << false << QByteArray();
    QTest::newRow("second record lacks name, beside a good file")
        << QList<QByteArray>{secondLacksName, b} << QList<int>{0} << true
        << QByteArray("[{\"name\":\"A1\"},{\"name\":\"B\"}]");
    QTest::newRow("good file first, then the failing one")
        << QList<QByteArray>{b, secondLacksName} << QList<int>{1} << true
        << QByteArray("[{\"name\":\"B\"},{\"name\":\"A1\"}]");
    // The key has to be there, but its value may be null. Keys the import has no use for, such as
    // extra, come out again unchanged.
    QTest::newRow("null name is a name") << QList<QByteArray>{"[{\"name\":null,\"extra\":[1,2]}]"} << QList<int>{}
                                         << true << QByteArray("[{\"name\":null,\"extra\":[1,2]}]");
}

// Checks one drop from alerts to saved bytes. The alerts must come in the order of the files, and
// a dialog must open exactly when the row expects one, however many files were dropped.
void AppDelegateTest::dropHandling() {
    QFETCH(QList<QByteArray>, files);
    QFETCH(QList<int>, alerted);
    QFETCH(bool, dialog);
    QFETCH(QByteArray, saved);

    QStringList paths;
    // The index goes into the file name, so that an index in alerted leads straight to the path
    // its alert must name.
    for (qsizetype i = 0; i < files.size(); ++i) paths.append(write(QStringLiteral("file%1.json").arg(i), files[i]));
    controller_->importDroppedFiles(paths);
    QVERIFY(dropsFinished(*controller_));

    QCOMPARE(alerts_.importFailed.size(), static_cast<std::size_t>(alerted.size()));
    for (qsizetype i = 0; i < alerted.size(); ++i) {
        QCOMPARE(alerts_.importFailed[static_cast<std::size_t>(i)].path, paths[alerted[i]]);
        QVERIFY(!alerts_.importFailed[static_cast<std::size_t>(i)].reason.isEmpty());
    }
    QCOMPARE(saveDialog_.opened.size(), dialog ? 1u : 0u);
    // Nothing gathered stays behind in the controller once the import has ended, even though the
    // dialog may still be open, so a later drop cannot pick up these sessions.
    QVERIFY(controller_->records().empty());
    QCOMPARE(report_.str(), std::string());  // only unreadable files are printed

    if (dialog) {
        const QString target = dir_->filePath("export.txt");
        QVERIFY(saveThrough(saveDialog_, *controller_, 0, target));
        QCOMPARE(readAll(target), saved);
        QVERIFY(alerts_.saveFailed.empty());
    }
}

void AppDelegateTest::unreadableFileIsPrintedAndAlerted_data() {
    QTest::addColumn<bool>("exists");
    // The bytes ff and fe do not occur anywhere in valid UTF-8, so the file exists and opens but
    // its text cannot be decoded.
    QTest::newRow("bytes that are not UTF-8") << true;
    QTest::newRow("missing file") << false;
}

// A file that can't be read as text is both printed and alerted, unlike a file whose records are
// wrong, which is only alerted. The good file beside it must still get its dialog.
void AppDelegateTest::unreadableFileIsPrintedAndAlerted() {
    QFETCH(bool, exists);
    const QString bad = exists ? write("broken.json", QByteArray("[{\"name\":\"\xff\xfe\"}]")) : dir_->filePath("gone.json");
    const QString good = write("good.json", "[{\"name\":\"G\"}]");

    controller_->importDroppedFiles({bad, good});
    QVERIFY(dropsFinished(*controller_));

    const std::string printed = report_.str();
    // One bad file makes exactly one line, of the form path, colon, space, reason. The count of
    // newlines and the check for a final one together rule out a second or an unfinished line.
    QCOMPARE(std::count(printed.begin(), printed.end(), '\n'), 1);
    QVERIFY(printed.ends_with('\n'));
    QVERIFY2(QString::fromStdString(printed).startsWith(bad + ": "), printed.c_str());
    QCOMPARE(alerts_.importFailed.size(), 1u);
    QCOMPARE(alerts_.importFailed[0].path, bad);
    // The alert gives the same reason that was printed.
    QVERIFY(QString::fromStdString(printed).contains(alerts_.importFailed[0].reason));
    QCOMPARE(saveDialog_.opened.size(), 1u);
}

// A null QByteArray and an empty one mean different things in this table. QByteArray() sends the
// row to the check of the JSON's shape, while QByteArray("") is not null and demands a file of no
// bytes.
void AppDelegateTest::exportFollowsTheStoredStyle_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<QByteArray>("expected");  // null: check the readable JSON's shape
    QTest::addColumn<QString>("status");

    QTest::newRow("pellora") << 0 << kTabsRecord << "Saved 1 session, 1 window, 2 tabs to out.txt";
    QTest::newRow("readable json") << 1 << QByteArray() << "Saved 1 session, 1 window, 2 tabs to out.txt";
    QTest::newRow("text") << 2 << QByteArray("+++++++ Session +++++++\n===== Window =====\na1\na2\n\n\n\n\n")
                          << "Saved 1 session, 1 window, 2 tabs to out.txt";
    // The number of styles is one past the last valid index, so it stands for no style whatever
    // styles are added later. The save still succeeds, and the status line counts what was
    // written, which is nothing.
    QTest::newRow("unknown style: empty file") << int(pellora::exporting::kExportStyles.size()) << QByteArray("") << "Saved 0 sessions, 0 windows, 0 tabs to out.txt";
}

// Takes the same record through the chosen style and compares the bytes as well as the status
// line, whose counts must fit what the export holds.
void AppDelegateTest::exportFollowsTheStoredStyle() {
    QFETCH(int, style);
    QFETCH(QByteArray, expected);
    QFETCH(QString, status);

    storeStyle(style);
    controller_->importDroppedFiles({write("tabs.json", kTabsRecord)});
    QVERIFY(dropsFinished(*controller_));
    QCOMPARE(saveDialog_.opened.size(), 1u);
    const QString target = dir_->filePath("out.txt");
    QVERIFY(saveThrough(saveDialog_, *controller_, 0, target));

    // The export may rightly be empty, so that the file is there is checked apart from its bytes.
    QVERIFY(QFileInfo::exists(target));
    const QByteArray saved = readAll(target);
    if (!expected.isNull()) {
        QCOMPARE(saved, expected);
    } else {
        // In the readable style the windows string is decoded into real JSON. An escaped quote or
        // an escaped slash left in the text would mean that it had been written as a string again.
        QVERIFY(!saved.contains("\\/") && !saved.contains("\\\""));
        const auto parsed = pellora::json::parse(saved.toStdString());
        QVERIFY(parsed);
        const auto* records = parsed.value().asArray();
        QVERIFY(records && records->size() == 1);
        // The input held windows as a string, so finding an array here shows that the value was
        // converted and not just copied.
        const auto* windows = (*records)[0].find("windows");
        QVERIFY(windows && windows->isArray() && windows->asArray()->size() == 1);
    }
    QCOMPARE(status_.text(), status);
}

// One dialog at a time: a drop that arrives while a dialog is open waits, and is told of;
// the style selected when the dialog is confirmed is the style of the export.
void AppDelegateTest::secondDropWhileADialogIsOpen() {
    controller_->importDroppedFiles({write("a.json", kTabsRecord)});
    QVERIFY(dropsFinished(*controller_));
    QCOMPARE(saveDialog_.opened.size(), 1u);
    QCOMPARE(saveDialog_.opened[0].request.suffix, QString(".txt"));

    // The controller learns the style from the button's object name, so a bare button with the
    // right name stands in for the one in the window.
    QPushButton csvButton;
    csvButton.setObjectName("csv");
    controller_->setExportStyle(&csvButton);
    // The dialog that is already open is told of the new suffix, so the name it proposes can
    // follow the style.
    QCOMPARE(saveDialog_.suffixChanges, std::vector<QString>{".csv"});
    controller_->importDroppedFiles({write("b.json", "[{\"name\":\"B\"}]")});
    controller_->importDroppedFiles({write("c.json", "[{\"name\":\"C\"}]")});
    // The waiting drops are not read ahead: no import runs, and both of them count as waiting. The
    // status line keeps the counts of the first drop and adds how many more there are.
    QVERIFY(!controller_->importing());
    QCOMPARE(controller_->waitingDrops(), 2);
    QCOMPARE(saveDialog_.opened.size(), 1u);
    QCOMPARE(status_.text(), QString("Imported 1 session, 1 window, 2 tabs 2 more drops waiting"));

    // The user confirms the name the dialog proposed before the style changed.
    QPushButton textButton;
    textButton.setObjectName("text");
    controller_->setExportStyle(&textButton);
    // The style is text again by now, so the chosen first.csv does not end in the right suffix and
    // .txt is added to it, giving first.csv.txt. The bytes are those of the text style and not of
    // CSV.
    QVERIFY(saveThrough(saveDialog_, *controller_, 0, dir_->filePath("first.csv")));
    QCOMPARE(readAll(dir_->filePath("first.csv.txt")),
             QByteArray("+++++++ Session +++++++\n===== Window =====\na1\na2\n\n\n\n\n"));

    // Then the next drop has its turn, and its dialog; the third still waits.
    QVERIFY(QTest::qWaitFor([this] { return saveDialog_.opened.size() == 2; }, 30000));
    QCOMPARE(controller_->waitingDrops(), 1);
    QCOMPARE(status_.text(), QString("Imported 1 session, 0 windows, 0 tabs 1 more drop waiting"));
    // Cancelling must free the turn just as saving does, or the third drop would wait for ever.
    QVERIFY(saveThrough(saveDialog_, *controller_, 1, std::nullopt));
    QVERIFY(QTest::qWaitFor([this] { return saveDialog_.opened.size() == 3; }, 30000));
    QVERIFY(saveThrough(saveDialog_, *controller_, 2, dir_->filePath("third.txt")));
    const auto third = pellora::json::parse("[{\"name\":\"C\"}]");
    QVERIFY(third);
    // The expected text comes from the export writer, so this comparison is about which drop was
    // saved and in what style. The layout of the text is pinned by the literal strings elsewhere.
    QCOMPARE(readAll(dir_->filePath("third.txt")),
             QByteArray::fromStdString(pellora::exporting::renderExportText(pellora::exporting::ExportStyle::Text,
                                                                            *third.value().asArray())));
    QVERIFY(!QFileInfo::exists(dir_->filePath("second.txt")));
}

// Cancelling a save part of the way through leaves the target as it was, and nothing beside
// it, whether it is cancelled by the Cancel button or from the writing thread itself.
void AppDelegateTest::cancelledSaveKeepsTheTarget_data() {
    QTest::addColumn<bool>("byButton");
    QTest::addColumn<bool>("existing");
    QTest::newRow("Cancel button, existing target") << true << true;
    QTest::newRow("cancel on the writing thread, existing target") << false << true;
    QTest::newRow("Cancel button, no target yet") << true << false;
}

void AppDelegateTest::cancelledSaveKeepsTheTarget() {
    QFETCH(bool, byButton);
    QFETCH(bool, existing);
    QByteArray many = "[";
    // With 3000 small records there is still much to write when the first progress is reported, so
    // the cancel falls in the middle of the save. The comma is put before every record but the
    // first.
    for (int i = 0; i < 3000; ++i) many += (i ? ",{\"name\":\"S" : "{\"name\":\"S") + QByteArray::number(i) + "\"}";
    many += "]";
    controller_->importDroppedFiles({write("many.json", many)});
    QVERIFY(dropsFinished(*controller_));
    const QString target = dir_->filePath("out.txt");
    const QByteArray old = "old bytes\n";
    // Written after the import and before the listing, so the old target belongs to the state that
    // the folder must return to.
    if (existing) write("out.txt", old);
    const QStringList before = QDir(dir_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    // At the first progress, on the writing thread, before it writes the next record.
    std::atomic<int> progressSeen = 0;
    // The signal hands over the save object before writing begins, which is the moment to connect
    // to its progress. A connection made later could miss the first report.
    connect(controller_.get(), &AppDelegate::saveStarting, this, [&](pellora::app::ExportSave* save) {
        // The direct connection runs this on the thread that reports the progress, so the writer
        // stands still until it returns. With a queued connection the save could be over before
        // the cancel arrived.
        connect(save, &pellora::app::ExportSave::progressed, save, [&, save](qsizetype written, qsizetype total) {
            // The counter is compared before it is raised: the first report sees 0 and goes on,
            // and later ones see 1 or more and return. The cancel is thus asked for once.
            if (progressSeen++ > 0) return;
            QVERIFY(written < total);
            if (!byButton) {
                save->cancel();
                return;
            }
            // Widgets may be touched only on the main thread, so the click is sent there. The call
            // blocks the writer until the click has been handled, which puts the cancel before the
            // next record. It would deadlock if this ran on the main thread already.
            QMetaObject::invokeMethod(&status_, [this] {
                QVERIFY(status_.cancelButton()->isVisible());
                QTest::mouseClick(status_.cancelButton(), Qt::LeftButton);
            }, Qt::BlockingQueuedConnection);
        }, Qt::DirectConnection);
    });
    QVERIFY(saveThrough(saveDialog_, *controller_, 0, target));

    // Without this the test could pass on a save that never reported progress and so was never
    // cancelled.
    QVERIFY(progressSeen > 0);
    // The listing holds names only. It shows that no partial or temporary file was left and that
    // no new target appeared; the bytes of an old target are compared separately.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    if (existing) QCOMPARE(readAll(target), old);
    QVERIFY2(status_.text().startsWith("Export not saved: the save was cancelled"), qPrintable(status_.text()));
    // The ending about the target is expected only when there was a file to leave alone, so the
    // row without a target must not have it.
    QCOMPARE(status_.text().endsWith("out.txt was left as it was"), existing);
    // A cancel is the user's wish and not a failure: it is told in the status line but neither
    // alerted nor printed.
    QVERIFY(alerts_.saveFailed.empty());
    QCOMPARE(report_.str(), std::string());
}

// Closing the window while an export is pending asks first; a save being written is then
// cancelled, and the target keeps its bytes.
void AppDelegateTest::closingWithAPendingExportAsks() {
    QWidget window;
    controller_->setWindow(&window);
    controller_->setUpWindow();
    int asked = 0;
    bool answer = false;
    // Replaces the question to the user. It counts how often it is asked and gives whatever answer
    // holds at that moment, so the test can switch from refusing to agreeing between two closings.
    controller_->setQuitQuestion([&] {
        ++asked;
        return answer;
    });
    window.show();
    QVERIFY(window.close());  // nothing pending: no question
    QCOMPARE(asked, 0);

    window.show();
    controller_->importDroppedFiles({write("a.json", "[{\"name\":\"A\"}]")});
    QVERIFY(dropsFinished(*controller_));
    // The answer is still false, so the close is refused: the window stays visible and the export
    // stays pending, and it can then be saved as usual.
    QVERIFY(!window.close());
    QCOMPARE(asked, 1);
    QVERIFY(window.isVisible());
    QVERIFY(controller_->exportPending());
    QVERIFY(saveThrough(saveDialog_, *controller_, 0, dir_->filePath("kept.txt")));
    QCOMPARE(readAll(dir_->filePath("kept.txt")), QByteArray("[{\"name\":\"A\"}]"));

    // Closed while the export is written, and the user lets it go: the save stops and the
    // file it would have replaced keeps its bytes.
    QByteArray many = "[";
    // The array is left open here; the closing bracket is added where the file is written.
    for (int i = 0; i < 3000; ++i) many += (i ? ",{\"name\":\"S" : "{\"name\":\"S") + QByteArray::number(i) + "\"}";
    controller_->importDroppedFiles({write("many.json", many + "]")});
    QVERIFY(dropsFinished(*controller_));
    answer = true;
    bool closed = false;
    connect(controller_.get(), &AppDelegate::saveStarting, this, [&](pellora::app::ExportSave* save) {
        connect(save, &pellora::app::ExportSave::progressed, save, [&](qsizetype, qsizetype) {
            // The question has been asked once so far, so the first report closes the window,
            // which raises the count to 2 and keeps later reports from closing it again. The close
            // must run on the window's thread, and since the writer blocks meanwhile, the two
            // threads do not touch asked at the same time.
            if (asked == 1) QMetaObject::invokeMethod(&window, [&] { closed = window.close(); }, Qt::BlockingQueuedConnection);
        }, Qt::DirectConnection);
    });
    QVERIFY(saveThrough(saveDialog_, *controller_, 1, dir_->filePath("kept.txt")));
    QVERIFY(closed);
    QCOMPARE(asked, 2);
    // The target already held the first export, so finding those bytes again shows that the
    // stopped save did not replace them.
    QCOMPARE(readAll(dir_->filePath("kept.txt")), QByteArray("[{\"name\":\"A\"}]"));
    // The window is local and goes away at the end of this function, while the controller lives on
    // until the next init(), so it must not keep the pointer.
    controller_->setWindow(nullptr);
}

// The status line's numbers are written in the locale's manner, and tells the duplicate
// tabs left out when leaving them out was chosen.
void AppDelegateTest::statusLine_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<bool>("leaveOut");
    QTest::addColumn<QString>("imported");
    QTest::addColumn<QString>("saved");
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("English, duplicates kept")
        << english << false << "Imported 2 sessions, 2 windows, 1,200 tabs" << "Saved 2 sessions, 2 windows, 1,200 tabs to out.txt";
    QTest::newRow("German separators") << QLocale(QLocale::German, QLocale::Germany) << false
                                       << "Imported 2 sessions, 2 windows, 1.200 tabs"
                                       << "Saved 2 sessions, 2 windows, 1.200 tabs to out.txt";
    // The second session repeats 200 addresses of the first and has no others. With duplicates
    // left out it loses all its tabs and goes, with its window, so 2 sessions and 1,200 tabs
    // become 1 session and 1,000 tabs.
    QTest::newRow("duplicates left out")
        << english << true << "Imported 1 session, 1 window, 1,000 tabs (200 duplicate tabs left out)"
        << "Saved 1 session, 1 window, 1,000 tabs (200 duplicate tabs left out) to out.txt";
}

// Checks the line twice, after the import and after the save, because both must give the same
// counts in the same locale.
void AppDelegateTest::statusLine() {
    QFETCH(QLocale, locale);
    QFETCH(bool, leaveOut);
    QFETCH(QString, imported);
    QFETCH(QString, saved);
    QSettings().setValue("leaveOutDuplicateTabs", leaveOut);
    // A default-made QLocale is a copy of the current default. It is kept so that the default can
    // be put back at the end, as later tests expect English separators.
    const QLocale formerLocale;
    QLocale::setDefault(locale);
    // Two sessions of one window: 1000 tabs, then 200 of the same addresses.
    QByteArray tabs;
    for (int i = 0; i < 1000; ++i) tabs += (i ? ",{\"url\":\"u" : "{\"url\":\"u") + QByteArray::number(i) + "\"}";
    const QByteArray first = R"({"name":"A","windows":[{"tabs":[)" + tabs + "]}]}";
    QByteArray repeated;
    // Counts from 0 again, so u0 to u199 are addresses that the first session already has.
    for (int i = 0; i < 200; ++i) repeated += (i ? ",{\"url\":\"u" : "{\"url\":\"u") + QByteArray::number(i) + "\"}";
    const QByteArray second = R"({"name":"B","windows":[{"tabs":[)" + repeated + "]}]}";
    controller_->importDroppedFiles({write("in.json", "{\"sessions\":[" + first + "," + second + "]}")});
    QVERIFY(dropsFinished(*controller_));
    QCOMPARE(status_.text(), imported);
    QVERIFY(saveThrough(saveDialog_, *controller_, 0, dir_->filePath("out.txt")));
    QCOMPARE(status_.text(), saved);
    QLocale::setDefault(formerLocale);
}

// An empty written column covers both a cancelled dialog and a failed save, since neither may
// leave a file. The fails column tells them apart: only a failure is alerted.
void AppDelegateTest::saving_data() {
    QTest::addColumn<QString>("chosen");   // relative to the temporary folder; empty: cancelled
    QTest::addColumn<QString>("written");  // the file that must hold the export; empty: none
    QTest::addColumn<bool>("fails");

    QTest::newRow("cancelled") << QString() << QString() << false;
    QTest::newRow("name with .txt") << "out.txt" << "out.txt" << false;
    QTest::newRow("name without extension") << "out" << "out.txt" << false;
    // The .22 at the end of the time looks like an extension but is not the style's suffix, so
    // .txt is added after it and nothing is cut off.
    QTest::newRow("dated name") << "Pellora - 2026-12-15 14.03.22" << "Pellora - 2026-12-15 14.03.22.txt" << false;
    QTest::newRow("other extension") << "out.json" << "out.json.txt" << false;
    // The suffix is compared without regard to case, so the name is kept as typed and does not
    // become OUT.TXT.txt.
    QTest::newRow("upper-case .TXT") << "OUT.TXT" << "OUT.TXT" << false;
    QTest::newRow("folder does not exist") << "missing/out.txt" << QString() << true;
    QTest::newRow("target is a folder") << "folder.txt" << QString() << true;
}

void AppDelegateTest::saving() {
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QFETCH(bool, fails);

    // Made for each row, though only one aims at it, and before the listing is taken, so that it
    // does not show up as a change.
    QVERIFY(QDir(dir_->path()).mkdir("folder.txt"));
    controller_->importDroppedFiles({write("in.json", "[{\"name\":\"A\"}]")});
    QVERIFY(dropsFinished(*controller_));
    const QStringList before = QDir(dir_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // An empty name in the table stands for a cancelled dialog and is turned into no answer at
    // all; it is not passed on as a path.
    QVERIFY(saveThrough(saveDialog_, *controller_, 0, chosen.isEmpty() ? std::nullopt : std::optional<QString>(dir_->filePath(chosen))));

    const QStringList after = QDir(dir_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    if (written.isEmpty()) {
        QCOMPARE(after, before);  // nothing written, no temporary file left behind
        QVERIFY2(status_.text().startsWith("Export not saved"), qPrintable(status_.text()));
    } else {
        QCOMPARE(readAll(dir_->filePath(written)), QByteArray("[{\"name\":\"A\"}]"));
        // Exactly one new entry: the export itself, with no temporary file and no second file
        // under the name as it was typed.
        QCOMPARE(after.size(), before.size() + 1);
        QVERIFY(status_.text().endsWith(QFileInfo(written).fileName()));
    }
    if (fails) {
        QCOMPARE(alerts_.saveFailed.size(), 1u);
        // In both failing rows the chosen name already ends in .txt, so the path in the alert is
        // the chosen one unchanged. The printed line repeats this path and the alert's reason.
        QCOMPARE(alerts_.saveFailed[0].path, dir_->filePath(chosen));
        QVERIFY(!alerts_.saveFailed[0].reason.isEmpty());
        const QString printed = QString::fromStdString(report_.str());
        QCOMPARE(printed, dir_->filePath(chosen) + ": " + alerts_.saveFailed[0].reason + "\n");
    } else {
        QVERIFY(alerts_.saveFailed.empty());
        QCOMPARE(report_.str(), std::string());
    }
}

void AppDelegateTest::saveDialogIsPrepared() {
    controller_->importDroppedFiles({write("in.json", "[{\"name\":\"A\"}]")});
    QVERIFY(dropsFinished(*controller_));
    QCOMPARE(saveDialog_.opened.size(), 1u);
    const pellora::app::SaveRequest& request = saveDialog_.opened[0].request;
    // The stored style is the first launch's, Pellora: its suffix ends the proposed name.
    static const QRegularExpression dated("^Pellora - \\d{4}-\\d{2}-\\d{2} \\d{2}\\.\\d{2}\\.\\d{2}\\.txt$");
    QVERIFY2(dated.match(request.defaultName).hasMatch(), qPrintable(request.defaultName));
    QCOMPARE(request.startFolder, pellora::app::exportStartFolder());
}

// Chosen files are judged one by one: a refused extension raises an alert for that file, and the
// others go on. The extension alone decides here, since a.pdf holds the same good record as the
// rest.
void AppDelegateTest::chosenFiles_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("alerted");
    QTest::addColumn<QByteArray>("saved");  // null: no dialog

    QTest::newRow("one file") << QStringList{"a.json"} << QStringList{} << QByteArray("[{\"name\":\"A\"}]");
    QTest::newRow("upper-case extension") << QStringList{"a.JSON"} << QStringList{} << QByteArray("[{\"name\":\"A\"}]");
    // Both files hold the same record. It appears twice in the export, so equal sessions are not
    // merged.
    QTest::newRow("two files, one drop") << QStringList{"a.json", "b.txt"} << QStringList{}
                                         << QByteArray("[{\"name\":\"A\"},{\"name\":\"A\"}]");
    QTest::newRow("refused extension beside an accepted one")
        << QStringList{"a.pdf", "b.txt"} << QStringList{"a.pdf"} << QByteArray("[{\"name\":\"A\"}]");
    QTest::newRow("only refused") << QStringList{"a.pdf"} << QStringList{"a.pdf"} << QByteArray();
    QTest::newRow("nothing chosen") << QStringList{} << QStringList{} << QByteArray();
}

void AppDelegateTest::chosenFiles() {
    QFETCH(QStringList, names);
    QFETCH(QStringList, alerted);
    QFETCH(QByteArray, saved);

    QStringList paths;
    for (const QString& name : names) paths.append(write(name, "[{\"name\":\"A\"}]"));
    controller_->importChosenFiles(paths);
    QVERIFY(dropsFinished(*controller_));

    QStringList alertedNames;
    for (const auto& shown : alerts_.importFailed) alertedNames.append(QFileInfo(shown.path).fileName());
    QCOMPARE(alertedNames, alerted);
    // A null saved means that no dialog may open, which covers both a choice of refused files only
    // and an empty choice.
    QCOMPARE(saveDialog_.opened.size(), saved.isNull() ? 0u : 1u);
    if (!saved.isNull()) {
        QVERIFY(saveThrough(saveDialog_, *controller_, 0, dir_->filePath("out.txt")));
        QCOMPARE(readAll(dir_->filePath("out.txt")), saved);
    }
}

// The table pairs each stored style with its suffix and with a typed name that has no extension,
// the right one in upper case, or another one. A foreign extension is kept and the suffix is added
// behind it.
void AppDelegateTest::saveNameEndsInTheStylesSuffix_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");

    QTest::newRow("pellora") << 0 << ".txt" << "out" << "out.txt";
    QTest::newRow("readable json, upper case kept") << 1 << ".txt" << "out.TXT" << "out.TXT";
    QTest::newRow("text, other extension") << 2 << ".txt" << "out.csv" << "out.csv.txt";
    QTest::newRow("bookmarks") << 3 << ".html" << "out" << "out.html";
    // What counts is the suffix of the current style, not any suffix known to the export. A name
    // ending in .txt therefore still gets .html.
    QTest::newRow("bookmarks, .txt is not its suffix") << 3 << ".html" << "out.txt" << "out.txt.html";
    QTest::newRow("markdown, upper case kept") << 4 << ".md" << "Notes.MD" << "Notes.MD";
    QTest::newRow("links") << 5 << ".txt" << "links" << "links.txt";
    QTest::newRow("csv") << 6 << ".csv" << "table" << "table.csv";
    QTest::newRow("csv, dated name") << 6 << ".csv" << "Pellora - 2026-12-15 14.03.22"
                                     << "Pellora - 2026-12-15 14.03.22.csv";
    QTest::newRow("no such style: .txt") << int(pellora::exporting::kExportStyles.size()) << ".txt" << "out" << "out.txt";
}

void AppDelegateTest::saveNameEndsInTheStylesSuffix() {
    QFETCH(int, style);
    QFETCH(QString, suffix);
    QFETCH(QString, chosen);
    QFETCH(QString, written);

    storeStyle(style);
    controller_->importDroppedFiles({write("tabs.json", kTabsRecord)});
    QVERIFY(dropsFinished(*controller_));
    QCOMPARE(saveDialog_.opened.size(), 1u);
    const pellora::app::SaveRequest& request = saveDialog_.opened[0].request;
    QVERIFY2(request.defaultName.startsWith("Pellora - ") && request.defaultName.endsWith(suffix),
             qPrintable(request.defaultName));
    QCOMPARE(request.suffix, suffix);

    QVERIFY(saveThrough(saveDialog_, *controller_, 0, dir_->filePath(chosen)));
    QVERIFY2(QFileInfo::exists(dir_->filePath(written)), qPrintable(written));
    // Had the export also been written under the name as typed, such as out beside out.txt, there
    // would be a third file.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files).size(), 2);  // the input and the export
    // What is written is the export writer's text for the record in that style.
    const auto records = pellora::json::parse(kTabsRecord.toStdString());
    QVERIFY(records);
    // The stored number goes through the same conversion for known and unknown styles, so the row
    // with no such style is compared by the same path as the others.
    const std::string expected = pellora::exporting::renderExportText(
        pellora::exporting::exportStyleFromStored(style), *records.value().asArray());
    QCOMPARE(readAll(dir_->filePath(written)), QByteArray::fromStdString(expected));
}

// Four drops in a row follow the remembered folder: not yet set, set by a save, kept through a
// cancel, and given up once the folder is gone.
void AppDelegateTest::saveDialogStartsWhereTheLastSaveWent() {
    QVERIFY(QDir(dir_->path()).mkpath("exports/new"));
    const QString input = write("in.json", "[{\"name\":\"A\"}]");
    controller_->importDroppedFiles({input});
    QVERIFY(dropsFinished(*controller_));
    QCOMPARE(saveDialog_.opened[0].request.startFolder, pellora::app::exportStartFolder());
    // The chosen path ends in the file name out, so what is remembered is its folder, exports/new.
    QVERIFY(saveThrough(saveDialog_, *controller_, 0, dir_->filePath("exports/new/out")));

    controller_->importDroppedFiles({input});
    QVERIFY(dropsFinished(*controller_));
    QCOMPARE(saveDialog_.opened[1].request.startFolder, dir_->filePath("exports/new"));
    // A cancelled dialog leaves the remembered folder as it was.
    QVERIFY(saveThrough(saveDialog_, *controller_, 1, std::nullopt));
    controller_->importDroppedFiles({input});
    QVERIFY(dropsFinished(*controller_));
    QCOMPARE(saveDialog_.opened[2].request.startFolder, dir_->filePath("exports/new"));

    // The third dialog is answered as well, since a drop made while it is open would only wait and
    // a fourth dialog would not open.
    saveDialog_.close(2, std::nullopt);

    // A folder that has gone since is not offered.
    QVERIFY(QDir(dir_->filePath("exports")).removeRecursively());
    controller_->importDroppedFiles({input});
    QVERIFY(dropsFinished(*controller_));
    QCOMPARE(saveDialog_.opened[3].request.startFolder, pellora::app::exportStartFolder());
}

void AppDelegateTest::filesFromTheCommandLine_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QByteArray>("saved");  // null: nothing imported
    QTest::addColumn<QStringList>("reported");

    QTest::newRow("one file") << QStringList{"a.json"} << QByteArray("[{\"name\":\"a.json\"}]") << QStringList{};
    // Each file's record is named after the file, and the names are not in alphabetical order, so
    // the saved bytes show that the order given on the line is kept.
    QTest::newRow("three files, in order") << QStringList{"c.plist.txt", "a.json", "b.TXT"}
                                           << QByteArray("[{\"name\":\"c.plist.txt\"},{\"name\":\"a.json\"},"
                                                         "{\"name\":\"b.TXT\"}]")
                                           << QStringList{};
    // As a drag holding a file of another kind is refused, so is the whole line.
    QTest::newRow("a refused file refuses all") << QStringList{"a.json", "b.pdf"} << QByteArray()
                                                << QStringList{"b.pdf"};
}

void AppDelegateTest::filesFromTheCommandLine() {
    QFETCH(QStringList, names);
    QFETCH(QByteArray, saved);
    QFETCH(QStringList, reported);

    // Named relative to the working folder, as a shell passes them.
    const QString workingFolder = QDir::currentPath();
    // The names passed on are bare, so they mean something only while this is the working folder.
    // It is changed back before the import is waited for, so the names must be made into full
    // paths during the call itself.
    QVERIFY(QDir::setCurrent(dir_->path()));
    for (const QString& name : names) write(name, "[{\"name\":\"" + name.toUtf8() + "\"}]");
    controller_->importCommandLineFiles(names);
    QVERIFY(QDir::setCurrent(workingFolder));
    QVERIFY(dropsFinished(*controller_));

    // A refusal on the command line is printed and raises no alert, unlike the same file chosen in
    // a dialog.
    QVERIFY(alerts_.importFailed.empty());
    QStringList printed;
    // A printed line starts with the path, then a colon and a space. Cutting at the first such
    // pair leaves the path, of which only the file name is compared.
    for (const QString& line : QString::fromStdString(report_.str()).split('\n', Qt::SkipEmptyParts))
        printed.append(QFileInfo(line.section(": ", 0, 0)).fileName());
    QCOMPARE(printed, reported);
    QCOMPARE(saveDialog_.opened.size(), saved.isNull() ? 0u : 1u);
    if (!saved.isNull()) {
        QVERIFY(saveThrough(saveDialog_, *controller_, 0, dir_->filePath("out.txt")));
        QCOMPARE(readAll(dir_->filePath("out.txt")), saved);
    }
}

// Bookmark files, Markdown, CSV and link lines come in by a drop as the other shapes do, and
// leave in the style chosen.
void AppDelegateTest::outlineFilesDropAsOne() {
    // One line for each tab, its address and then its title, makes it plain which file every tab
    // came from and that the titles were read.
    storeStyle(static_cast<int>(pellora::exporting::ExportStyle::Links));
    const QStringList files = {
        write("marks.html", "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p><DT><H3>Toolbar</H3>\n<DL><p>\n"
                            "<DT><A HREF=\"https://a.org/\">A</A>\n</DL><p>\n</DL><p>\n"),
        write("notes.md", "# Work\n\n- [B](https://b.org/)\n"),
        write("sheet.csv", "Title,URL\r\nC,https://c.org/\r\n"),
        write("tabs.txt", "https://d.org/ | D\n"),
    };
    controller_->importDroppedFiles(files);
    QVERIFY(dropsFinished(*controller_));
    QVERIFY(alerts_.importFailed.empty());
    // Four formats in one drop still make one export. In the saved text a blank line parts what
    // came from one file from the next, in the order of the drop.
    QCOMPARE(saveDialog_.opened.size(), 1u);
    QVERIFY(saveThrough(saveDialog_, *controller_, 0, dir_->filePath("out.txt")));
    QCOMPARE(readAll(dir_->filePath("out.txt")),
             QByteArray("https://a.org/ | A\n\nhttps://b.org/ | B\n\nhttps://c.org/ | C\n\nhttps://d.org/ | D\n"));
}

// The drop holds three sessions with the tabs a b, then b c, then a, the last one in a file of its
// own. Left out, the second b leaves c alone in the second session, and the third session has
// nothing left.
void AppDelegateTest::duplicateTabsAreLeftOutWhenChosen_data() {
    QTest::addColumn<bool>("leaveOut");
    QTest::addColumn<QByteArray>("saved");
    const QByteArray session = "+++++++ Session +++++++\n===== Window =====\n";
    QTest::newRow("off: every tab") << false
                                    << session + "a\nb\n\n\n\n\n\n" + session + "b\nc\n\n\n\n\n\n" + session + "a\n\n\n\n\n";
    // Across files: the third session is left without tabs, so it goes.
    QTest::newRow("on: duplicates left out") << true << session + "a\nb\n\n\n\n\n\n" + session + "c\n\n\n\n\n";
}

void AppDelegateTest::duplicateTabsAreLeftOutWhenChosen() {
    QFETCH(bool, leaveOut);
    QFETCH(QByteArray, saved);
    // Style 2 is the text style, whose output shows each session, window and tab on its own line,
    // so a tab or session that is missing can be seen directly.
    QSettings().setValue("exportStyle", 2);
    pellora::app::MainWindow window;  // its check box stores the preference
    auto* box = window.findChild<QCheckBox*>(QStringLiteral("leaveOutDuplicateTabs"));
    QVERIFY(box);
    // The settings were cleared and nothing was stored for this choice, so the box must start
    // unchecked: duplicates are kept unless the user asks otherwise.
    QVERIFY(!box->isChecked());
    box->setChecked(leaveOut);
    // In the off row the box does not change, so no value may have been stored; the default passed
    // here then gives false, as it does for a first launch.
    QCOMPARE(QSettings().value("leaveOutDuplicateTabs", false).toBool(), leaveOut);

    const QString first = write("first.json", R"({"sessions":[{"name":"A","windows":[{"tabs":[{"url":"a"},{"url":"b"}]}]},)"
                                              R"({"name":"B","windows":[{"tabs":[{"url":"b"},{"url":"c"}]}]}]})");
    const QString second = write("second.json", R"({"sessions":[{"name":"C","windows":[{"tabs":[{"url":"a"}]}]}]})");
    controller_->importDroppedFiles({first, second});
    QVERIFY(dropsFinished(*controller_));
    QCOMPARE(saveDialog_.opened.size(), 1u);
    const QString target = dir_->filePath("export.txt");
    QVERIFY(saveThrough(saveDialog_, *controller_, 0, target));
    QCOMPARE(readAll(target), saved);
}

// A session left out (its only tab a duplicate) still counts: the unnamed one after it is
// "Session 3", as pellora-convert --dedupe and its --list call it.
void AppDelegateTest::anUnnamedSessionIsCalledByItsNumberInTheDrop() {
    QSettings().setValue("exportStyle", pellora::exporting::storedValue(pellora::exporting::ExportStyle::Markdown));
    QSettings().setValue("leaveOutDuplicateTabs", true);
    const QString file = write("drop.json", R"({"sessions":[{"name":"A","windows":[{"tabs":[{"url":"a"}]}]},)"
                                            R"({"name":"","windows":[{"tabs":[{"url":"a"}]}]},)"
                                            R"({"name":"","windows":[{"tabs":[{"url":"b"}]}]}]})");
    controller_->importDroppedFiles({file});
    QVERIFY(dropsFinished(*controller_));
    QCOMPARE(saveDialog_.opened.size(), 1u);
    const QString target = dir_->filePath("export.md");
    QVERIFY(saveThrough(saveDialog_, *controller_, 0, target));
    // The tabs have no title, so the address stands in for it and both parts of the link are the
    // same. The windows have no title either and are headed by their number of tabs.
    QCOMPARE(readAll(target), QByteArray("# A\n\n## 1 tab\n\n- [a](a)\n\n# Session 3\n\n## 1 tab\n\n- [b](b)\n"));
}

// The tests show real widgets, so they need a QApplication; this macro makes one where Qt Widgets
// is in use. The moc file is included after it because the class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_MAIN(AppDelegateTest)
#include "app_delegate_test.moc"
