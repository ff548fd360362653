// SPDX-License-Identifier: MIT
// The controller's handling of a drop, with the alerts and the save dialog replaced:
// which files raise the import-failed alert, when a save dialog opens and what it
// saves, what a save does with the user's answer, and that every drop starts afresh.
#include <QCheckBox>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

#include <sstream>

#include "app/app_delegate.h"
#include "app/main_window.h"
#include "app/export_style_setting.h"
#include "export/export_writer.h"
#include "export/record_windows.h"
#include "platform/json_reader.h"
#include "test_support.h"
#include "ui/status_area.h"

using pellora::app::AppDelegate;
using pellora::testing::dropsFinished;
using pellora::testing::PendingSaveDialog;
using pellora::testing::RecordingAlerts;

namespace {

const QByteArray kTabsRecord =
    "[{\"name\":\"B\",\"notes\":\"\",\"windows\":\"[{\\\"title\\\":\\\"w\\\",\\\"tabs\\\":[{\\\"url\\\":\\\"a1\\\"},{\\\"url\\\":\\\"a2\\\"}]}]\"}]";

using pellora::testing::readAll;

void storeStyle(int style) {
    QSettings settings;
    settings.setValue(pellora::app::kExportStyleKey, style);
    settings.sync();
}

}  // namespace

class AppDelegateTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void dropHandling_data();
    void dropHandling();
    void unreadableFileIsPrintedAndAlerted_data();
    void unreadableFileIsPrintedAndAlerted();
    void exportFollowsTheStoredStyle_data();
    void exportFollowsTheStoredStyle();
    void secondDropWhileADialogIsOpen();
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
    void outlineFilesDropAsOne();

private:
    QString write(const QString& name, const QByteArray& bytes);

    std::unique_ptr<QTemporaryDir> dir_;
    RecordingAlerts alerts_;
    PendingSaveDialog saveDialog_;
    std::ostringstream report_;
    pellora::ui::StatusArea status_;
    std::unique_ptr<AppDelegate> controller_;
};

void AppDelegateTest::initTestCase() {
    QCoreApplication::setOrganizationName("PelloraTest");
    QCoreApplication::setApplicationName("AppDelegateTest");
}

void AppDelegateTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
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
    QTest::newRow("null name is a name") << QList<QByteArray>{"[{\"name\":null,\"extra\":[1,2]}]"} << QList<int>{}
                                         << true << QByteArray("[{\"name\":null,\"extra\":[1,2]}]");
}

void AppDelegateTest::dropHandling() {
    QFETCH(QList<QByteArray>, files);
    QFETCH(QList<int>, alerted);
    QFETCH(bool, dialog);
    QFETCH(QByteArray, saved);

    QStringList paths;
    for (qsizetype i = 0; i < files.size(); ++i) paths.append(write(QStringLiteral("file%1.json").arg(i), files[i]));
    controller_->importDroppedFiles(paths);
    QVERIFY(dropsFinished(*controller_));

    QCOMPARE(alerts_.importFailed.size(), static_cast<std::size_t>(alerted.size()));
    for (qsizetype i = 0; i < alerted.size(); ++i) {
        QCOMPARE(alerts_.importFailed[static_cast<std::size_t>(i)].path, paths[alerted[i]]);
        QVERIFY(!alerts_.importFailed[static_cast<std::size_t>(i)].reason.isEmpty());
    }
    QCOMPARE(saveDialog_.opened.size(), dialog ? 1u : 0u);
    QVERIFY(controller_->records().empty());
    QCOMPARE(report_.str(), std::string());  // only unreadable files are printed

    if (dialog) {
        const QString target = dir_->filePath("export.txt");
        saveDialog_.close(0, target);
        QCOMPARE(readAll(target), saved);
        QVERIFY(alerts_.saveFailed.empty());
    }
}

void AppDelegateTest::unreadableFileIsPrintedAndAlerted_data() {
    QTest::addColumn<bool>("exists");
    QTest::newRow("bytes that are not UTF-8") << true;
    QTest::newRow("missing file") << false;
}

void AppDelegateTest::unreadableFileIsPrintedAndAlerted() {
    QFETCH(bool, exists);
    const QString bad = exists ? write("broken.json", QByteArray("[{\"name\":\"\xff\xfe\"}]")) : dir_->filePath("gone.json");
    const QString good = write("good.json", "[{\"name\":\"G\"}]");

    controller_->importDroppedFiles({bad, good});
    QVERIFY(dropsFinished(*controller_));

    const std::string printed = report_.str();
    QCOMPARE(std::count(printed.begin(), printed.end(), '\n'), 1);
    QVERIFY(printed.ends_with('\n'));
    QVERIFY2(QString::fromStdString(printed).startsWith(bad + ": "), printed.c_str());
    QCOMPARE(alerts_.importFailed.size(), 1u);
    QCOMPARE(alerts_.importFailed[0].path, bad);
    // The alert gives the same reason that was printed.
    QVERIFY(QString::fromStdString(printed).contains(alerts_.importFailed[0].reason));
    QCOMPARE(saveDialog_.opened.size(), 1u);
}

void AppDelegateTest::exportFollowsTheStoredStyle_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<QByteArray>("expected");  // null: check the readable JSON's shape
    QTest::addColumn<QString>("status");

    QTest::newRow("pellora") << 0 << kTabsRecord << "Saved 1 session, 1 window, 2 tabs to out.txt";
    QTest::newRow("readable json") << 1 << QByteArray() << "Saved 1 session, 1 window, 2 tabs to out.txt";
    QTest::newRow("text") << 2 << QByteArray("+++++++ Session +++++++\n===== Window =====\na1\na2\n\n\n\n\n")
                          << "Saved 1 session, 1 window, 2 tabs to out.txt";
    QTest::newRow("unknown style: empty file") << 7 << QByteArray("") << "Saved 0 sessions, 0 windows, 0 tabs to out.txt";
}

void AppDelegateTest::exportFollowsTheStoredStyle() {
    QFETCH(int, style);
    QFETCH(QByteArray, expected);
    QFETCH(QString, status);

    storeStyle(style);
    controller_->importDroppedFiles({write("tabs.json", kTabsRecord)});
    QVERIFY(dropsFinished(*controller_));
    QCOMPARE(saveDialog_.opened.size(), 1u);
    const QString target = dir_->filePath("out.txt");
    saveDialog_.close(0, target);

    QVERIFY(QFileInfo::exists(target));
    const QByteArray saved = readAll(target);
    if (!expected.isNull()) {
        QCOMPARE(saved, expected);
    } else {
        QVERIFY(!saved.contains("\\/") && !saved.contains("\\\""));
        const auto parsed = pellora::json::parse(saved.toStdString());
        QVERIFY(parsed);
        const auto* records = parsed.value().asArray();
        QVERIFY(records && records->size() == 1);
        const auto* windows = (*records)[0].find("windows");
        QVERIFY(windows && windows->isArray() && windows->asArray()->size() == 1);
    }
    QCOMPARE(status_.text(), status);
}

void AppDelegateTest::secondDropWhileADialogIsOpen() {
    controller_->importDroppedFiles({write("a.json", "[{\"name\":\"A\"}]")});
    QVERIFY(dropsFinished(*controller_));
    QCOMPARE(saveDialog_.opened.size(), 1u);

    // The user picks the text style while the first dialog is still open.
    QPushButton textButton;
    textButton.setObjectName("text");
    controller_->setExportStyle(&textButton);
    controller_->importDroppedFiles({write("b.json", kTabsRecord)});
    QVERIFY(dropsFinished(*controller_));
    QCOMPARE(saveDialog_.opened.size(), 2u);

    // Each saves its own text, in whatever order they are closed.
    saveDialog_.close(1, dir_->filePath("second.txt"));
    saveDialog_.close(0, dir_->filePath("first.txt"));
    QCOMPARE(readAll(dir_->filePath("first.txt")), QByteArray("[{\"name\":\"A\"}]"));
    QCOMPARE(readAll(dir_->filePath("second.txt")),
             QByteArray("+++++++ Session +++++++\n===== Window =====\na1\na2\n\n\n\n\n"));
}

void AppDelegateTest::saving_data() {
    QTest::addColumn<QString>("chosen");   // relative to the temporary folder; empty: cancelled
    QTest::addColumn<QString>("written");  // the file that must hold the export; empty: none
    QTest::addColumn<bool>("fails");

    QTest::newRow("cancelled") << QString() << QString() << false;
    QTest::newRow("name with .txt") << "out.txt" << "out.txt" << false;
    QTest::newRow("name without extension") << "out" << "out.txt" << false;
    QTest::newRow("dated name") << "Pellora - 2026-12-15 14.03.22" << "Pellora - 2026-12-15 14.03.22.txt" << false;
    QTest::newRow("other extension") << "out.json" << "out.json.txt" << false;
    QTest::newRow("upper-case .TXT") << "OUT.TXT" << "OUT.TXT" << false;
    QTest::newRow("folder does not exist") << "missing/out.txt" << QString() << true;
    QTest::newRow("target is a folder") << "folder.txt" << QString() << true;
}

void AppDelegateTest::saving() {
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QFETCH(bool, fails);

    QVERIFY(QDir(dir_->path()).mkdir("folder.txt"));
    controller_->importDroppedFiles({write("in.json", "[{\"name\":\"A\"}]")});
    QVERIFY(dropsFinished(*controller_));
    const QStringList before = QDir(dir_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    saveDialog_.close(0, chosen.isEmpty() ? std::nullopt : std::optional<QString>(dir_->filePath(chosen)));

    const QStringList after = QDir(dir_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    if (written.isEmpty()) {
        QCOMPARE(after, before);  // nothing written, no temporary file left behind
        QCOMPARE(status_.text(), QString());
    } else {
        QCOMPARE(readAll(dir_->filePath(written)), QByteArray("[{\"name\":\"A\"}]"));
        QCOMPARE(after.size(), before.size() + 1);
        QVERIFY(status_.text().endsWith(QFileInfo(written).fileName()));
    }
    if (fails) {
        QCOMPARE(alerts_.saveFailed.size(), 1u);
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

void AppDelegateTest::chosenFiles_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("alerted");
    QTest::addColumn<QByteArray>("saved");  // null: no dialog

    QTest::newRow("one file") << QStringList{"a.json"} << QStringList{} << QByteArray("[{\"name\":\"A\"}]");
    QTest::newRow("upper-case extension") << QStringList{"a.JSON"} << QStringList{} << QByteArray("[{\"name\":\"A\"}]");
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
    QCOMPARE(saveDialog_.opened.size(), saved.isNull() ? 0u : 1u);
    if (!saved.isNull()) {
        saveDialog_.close(0, dir_->filePath("out.txt"));
        QCOMPARE(readAll(dir_->filePath("out.txt")), saved);
    }
}

void AppDelegateTest::saveNameEndsInTheStylesSuffix_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");

    QTest::newRow("pellora") << 0 << ".txt" << "out" << "out.txt";
    QTest::newRow("readable json, upper case kept") << 1 << ".txt" << "out.TXT" << "out.TXT";
    QTest::newRow("text, other extension") << 2 << ".txt" << "out.csv" << "out.csv.txt";
    QTest::newRow("bookmarks") << 3 << ".html" << "out" << "out.html";
    QTest::newRow("bookmarks, .txt is not its suffix") << 3 << ".html" << "out.txt" << "out.txt.html";
    QTest::newRow("markdown, upper case kept") << 4 << ".md" << "Notes.MD" << "Notes.MD";
    QTest::newRow("links") << 5 << ".txt" << "links" << "links.txt";
    QTest::newRow("csv") << 6 << ".csv" << "table" << "table.csv";
    QTest::newRow("csv, dated name") << 6 << ".csv" << "Pellora - 2026-12-15 14.03.22"
                                     << "Pellora - 2026-12-15 14.03.22.csv";
    QTest::newRow("no such style: .txt") << 7 << ".txt" << "out" << "out.txt";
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

    saveDialog_.close(0, dir_->filePath(chosen));
    QVERIFY2(QFileInfo::exists(dir_->filePath(written)), qPrintable(written));
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files).size(), 2);  // the input and the export
    // What is written is the export writer's text for the record in that style.
    const auto records = pellora::json::parse(kTabsRecord.toStdString());
    QVERIFY(records);
    const std::string expected = pellora::exporting::renderExportText(
        pellora::exporting::exportStyleFromStored(style), *records.value().asArray());
    QCOMPARE(readAll(dir_->filePath(written)), QByteArray::fromStdString(expected));
}

void AppDelegateTest::saveDialogStartsWhereTheLastSaveWent() {
    QVERIFY(QDir(dir_->path()).mkpath("exports/new"));
    const QString input = write("in.json", "[{\"name\":\"A\"}]");
    controller_->importDroppedFiles({input});
    QVERIFY(dropsFinished(*controller_));
    QCOMPARE(saveDialog_.opened[0].request.startFolder, pellora::app::exportStartFolder());
    saveDialog_.close(0, dir_->filePath("exports/new/out"));

    controller_->importDroppedFiles({input});
    QVERIFY(dropsFinished(*controller_));
    QCOMPARE(saveDialog_.opened[1].request.startFolder, dir_->filePath("exports/new"));
    // A cancelled dialog leaves the remembered folder as it was.
    saveDialog_.close(1, std::nullopt);
    controller_->importDroppedFiles({input});
    QVERIFY(dropsFinished(*controller_));
    QCOMPARE(saveDialog_.opened[2].request.startFolder, dir_->filePath("exports/new"));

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
    QVERIFY(QDir::setCurrent(dir_->path()));
    for (const QString& name : names) write(name, "[{\"name\":\"" + name.toUtf8() + "\"}]");
    controller_->importCommandLineFiles(names);
    QVERIFY(QDir::setCurrent(workingFolder));
    QVERIFY(dropsFinished(*controller_));

    QVERIFY(alerts_.importFailed.empty());
    QStringList printed;
    for (const QString& line : QString::fromStdString(report_.str()).split('\n', Qt::SkipEmptyParts))
        printed.append(QFileInfo(line.section(": ", 0, 0)).fileName());
    QCOMPARE(printed, reported);
    QCOMPARE(saveDialog_.opened.size(), saved.isNull() ? 0u : 1u);
    if (!saved.isNull()) {
        saveDialog_.close(0, dir_->filePath("out.txt"));
        QCOMPARE(readAll(dir_->filePath("out.txt")), saved);
    }
}

// Bookmark files, Markdown, CSV and link lines come in by a drop as the other shapes do, and
// leave in the style chosen.
void AppDelegateTest::outlineFilesDropAsOne() {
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
    QCOMPARE(saveDialog_.opened.size(), 1u);
    saveDialog_.close(0, dir_->filePath("out.txt"));
    QCOMPARE(readAll(dir_->filePath("out.txt")),
             QByteArray("https://a.org/ | A\n\nhttps://b.org/ | B\n\nhttps://c.org/ | C\n\nhttps://d.org/ | D\n"));
}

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
    QSettings().setValue("exportStyle", 2);
    pellora::app::MainWindow window;  // its check box stores the preference
    auto* box = window.findChild<QCheckBox*>(QStringLiteral("leaveOutDuplicateTabs"));
    QVERIFY(box);
    QVERIFY(!box->isChecked());
    box->setChecked(leaveOut);
    QCOMPARE(QSettings().value("leaveOutDuplicateTabs", false).toBool(), leaveOut);

    const QString first = write("first.json", R"({"sessions":[{"name":"A","windows":[{"tabs":[{"url":"a"},{"url":"b"}]}]},)"
                                              R"({"name":"B","windows":[{"tabs":[{"url":"b"},{"url":"c"}]}]}]})");
    const QString second = write("second.json", R"({"sessions":[{"name":"C","windows":[{"tabs":[{"url":"a"}]}]}]})");
    controller_->importDroppedFiles({first, second});
    QVERIFY(dropsFinished(*controller_));
    QCOMPARE(saveDialog_.opened.size(), 1u);
    const QString target = dir_->filePath("export.txt");
    saveDialog_.close(0, target);
    QCOMPARE(readAll(target), saved);
}

QTEST_MAIN(AppDelegateTest)
#include "app_delegate_test.moc"
