// SPDX-License-Identifier: MIT
// The pellora binary's command line, run as a user runs it: --help, --version and mistakes
// are answered without any display, and Qt's own options reach Qt instead of being read as
// pellora's.
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "test_support.h"

namespace {

struct Run {
    int exitCode = -1;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    QString out;
    QString err;
};

// Runs pellora; `display`: under Qt's offscreen platform, else with no display at all.
// `language`: the desktop's language (LANG), English when empty.
Run runPellora(const QStringList& arguments, bool display, const QString& language = QString()) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("LANG"), language.isEmpty() ? QStringLiteral("C.UTF-8") : language);
    if (display) environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(PELLORA_APP_PATH), arguments);
    if (!process.waitForFinished(30000)) process.kill();
    return {process.exitCode(), process.exitStatus(), QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

}  // namespace

class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void answeredWithoutDisplay_data();
    void answeredWithoutDisplay();
    void qtsOptionsReachQt_data();
    void qtsOptionsReachQt();
    void helpFollowsTheLanguage();
};

void CommandLineTest::answeredWithoutDisplay_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");  // a pattern that stdout must match
    QTest::addColumn<QString>("err");  // and stderr

    const QString help = QStringLiteral("Usage: .*\\[FILE\\.\\.\\.\\]");
    const QString version = QStringLiteral("^Pellora [0-9]+\\.[0-9]+");
    QTest::newRow("--help") << QStringList{"--help"} << 0 << help << QString();
    QTest::newRow("-h") << QStringList{"-h"} << 0 << help << QString();
    QTest::newRow("--version") << QStringList{"--version"} << 0 << version << QString();
    QTest::newRow("-v") << QStringList{"-v"} << 0 << version << QString();
    QTest::newRow("help beside Qt's options") << QStringList{"-style", "fusion", "--help"} << 0 << help << QString();
    QTest::newRow("unknown long option") << QStringList{"--bogus"} << 1 << QString() << "Unknown option 'bogus'";
    QTest::newRow("unknown single-dash word") << QStringList{"-bogus", "a.json"} << 1 << QString() << "Unknown option 'bogus'";
    QTest::newRow("missing value") << QStringList{"a.json", "--screenshot"} << 1 << QString() << "screenshot";
}

void CommandLineTest::answeredWithoutDisplay() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);

    const Run run = runPellora(arguments, false);
    QCOMPARE(run.exitStatus, QProcess::NormalExit);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.out.contains(QRegularExpression(out, QRegularExpression::DotMatchesEverythingOption)), qPrintable(run.out));
    QVERIFY2(run.err.contains(QRegularExpression(err)), qPrintable(run.err));
    // The help lists pellora's own options only.
    QVERIFY2(!run.out.contains(QStringLiteral("stylesheet")), qPrintable(run.out));
}

void CommandLineTest::qtsOptionsReachQt_data() {
    QTest::addColumn<QStringList>("qtOptions");
    QTest::addColumn<bool>("redTitle");  // the style sheet below paints the title's background

    QTest::newRow("-stylesheet") << QStringList{"-stylesheet", "STYLESHEET"} << true;
    QTest::newRow("--stylesheet=") << QStringList{"--stylesheet=STYLESHEET"} << true;
    QTest::newRow("-reverse") << QStringList{"-reverse"} << false;
    QTest::newRow("-style") << QStringList{"-style", "fusion"} << false;
    QTest::newRow("-platform") << QStringList{"-platform", "offscreen"} << false;
}

void CommandLineTest::qtsOptionsReachQt() {
    QFETCH(QStringList, qtOptions);
    QFETCH(bool, redTitle);

    QTemporaryDir dir;
    const QString sheet =
        pellora::testing::writeFixture(dir.filePath("red.qss"), "QLabel#titleLabel { background: #ff0000; }");
    const QString picture = dir.filePath("window.png");
    QStringList arguments = qtOptions;
    arguments.replaceInStrings(QStringLiteral("STYLESHEET"), sheet);
    arguments << QStringLiteral("--screenshot") << picture;

    const Run run = runPellora(arguments, true);
    QCOMPARE(run.exitStatus, QProcess::NormalExit);
    QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
    QVERIFY2(!run.out.contains(QStringLiteral("Usage:")) && !run.out.startsWith(QStringLiteral("Pellora ")),
             qPrintable(run.out));
    const QImage image(picture);
    QVERIFY(!image.isNull());
    bool red = false;
    for (int y = 0; y < image.height() && !red; ++y)
        for (int x = 0; x < image.width() && !red; ++x) red = image.pixelColor(x, y) == QColor(Qt::red);
    QCOMPARE(red, redTitle);
}

void CommandLineTest::helpFollowsTheLanguage() {
    const Run german = runPellora({"--help"}, false, "de_DE.UTF-8");
    QCOMPARE(german.exitCode, 0);
    QVERIFY2(german.out.contains("Wandelt gespeicherte Pellora-Browsersitzungen um."), qPrintable(german.out));
    const Run english = runPellora({"--help"}, false);
    QVERIFY2(english.out.contains("Converts saved Pellora browsing sessions."), qPrintable(english.out));
}

QTEST_MAIN(CommandLineTest)
#include "command_line_test.moc"
