// SPDX-License-Identifier: MIT
// "Show in Folder": the file is shown selected by the file manager that answers on D-Bus
// (a stand-in here, on a bus of the test's own); without one, the folder is opened, never
// the file.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDesktopServices>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include "opened_urls.h"
#include "test_support.h"
#include "ui/file_manager.h"
#include "ui/status_area.h"

namespace {

// Plays the file manager on the test's bus. The class info sets the interface name its slots are
// exported under, so a call to ShowItems on org.freedesktop.FileManager1 arrives here and its URIs
// are kept for the test to compare.
class StandInFileManager final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QList<QStringList> shown;

public slots:
    // The argument types form the D-Bus signature, a string list and then a string; a call with
    // other types would not reach this slot.
    void ShowItems(const QStringList& uris, const QString& startupId) {
        Q_UNUSED(startupId);
        shown.append(uris);
    }
};

}  // namespace

class FileManagerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void showsTheFile_data();
    void showsTheFile();
    void statusAreaShowsTheSavedFile();

private:
    QTemporaryDir dir_;
    QProcess bus_;
    QString address_;
};

void FileManagerTest::initTestCase() {
    // A bus of the test's own, with no services to start: nothing on it but the stand-in.
    const QString config = pellora::testing::writeFixture(
        dir_.filePath("bus.conf"),
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig><type>session</type><listen>unix:tmpdir=" + dir_.path().toUtf8() + "</listen>"
        "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
        "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
    // --nofork keeps the daemon as the very process QProcess started, so cleanupTestCase() can end
    // it. --print-address=1 writes the bus address to standard output, where it is read below.
    bus_.start("dbus-daemon", {"--config-file=" + config, "--nofork", "--print-address=1"});
    // A machine without the daemon skips the tests; a daemon that starts but prints no address
    // fails them.
    if (!bus_.waitForStarted(5000)) QSKIP("no dbus-daemon to run a bus of the test's own");
    QVERIFY(bus_.waitForReadyRead(5000));
    address_ = QString::fromUtf8(bus_.readLine()).trimmed();
    QVERIFY(!address_.isEmpty());
    // Two named connections, so that the file manager and the one who asks are separate clients of
    // the bus. Later code finds them again by these names.
    QVERIFY(QDBusConnection::connectToBus(address_, "serving").isConnected());
    QVERIFY(QDBusConnection::connectToBus(address_, "asking").isConnected());
}

void FileManagerTest::cleanupTestCase() {
    QDBusConnection::disconnectFromBus("serving");
    QDBusConnection::disconnectFromBus("asking");
    bus_.terminate();
    bus_.waitForFinished(5000);
}

void FileManagerTest::showsTheFile_data() {
    QTest::addColumn<bool>("bus");
    QTest::addColumn<bool>("fileManager");
    QTest::newRow("a file manager answers") << true << true;
    QTest::newRow("no file manager on the bus") << true << false;
    QTest::newRow("no bus") << false << false;
}

void FileManagerTest::showsTheFile() {
    QFETCH(bool, bus);
    QFETCH(bool, fileManager);
    const QString file = dir_.filePath("exports/Pellora - 2026-12-15.txt");

    StandInFileManager standIn;
    QDBusConnection serving("serving");
    if (fileManager) {
        // The object is registered before the service name, so that whoever sees the name can
        // already reach the object.
        QVERIFY(serving.registerObject("/org/freedesktop/FileManager1", &standIn, QDBusConnection::ExportAllSlots));
        QVERIFY(serving.registerService("org.freedesktop.FileManager1"));
    }
    // No connection was ever made under the name "none", so this one is disconnected, as on a
    // desktop without a bus.
    const QDBusConnection asking(bus ? "asking" : "none");
    QCOMPARE(asking.isConnected(), bus);
    OpenedUrls opened;
    QDesktopServices::setUrlHandler("file", &opened, "open");

    QObject context;
    pellora::ui::showInFileManager(file, &context, asking);
    if (fileManager) {
        // One call carrying one URI: the outer list counts calls, the inner one the files in a
        // call.
        QTRY_COMPARE(standIn.shown, QList<QStringList>{{QUrl::fromLocalFile(file).toString()}});
        // Leaves time for a folder opened late, after the D-Bus answer, to show up before checking
        // that nothing was opened.
        QTest::qWait(50);
        QCOMPARE(opened.urls, QList<QUrl>{});
    } else {
        QTRY_COMPARE(opened.urls, QList<QUrl>{QUrl::fromLocalFile(dir_.filePath("exports"))});
    }

    // The handler is a local object, so it is taken out before it goes out of scope.
    QDesktopServices::unsetUrlHandler("file");
    // The connection outlives the row: a name left registered would still answer in the row that
    // expects no file manager.
    serving.unregisterService("org.freedesktop.FileManager1");
    serving.unregisterObject("/org/freedesktop/FileManager1");
}

void FileManagerTest::statusAreaShowsTheSavedFile() {
    // The test runs without a session bus: the button opens the saved file's folder.
    OpenedUrls opened;
    QDesktopServices::setUrlHandler("file", &opened, "open");
    pellora::ui::StatusArea area;
    area.show();
    area.showMessage("Saved 1 session, 1 window, 1 tab to", "out.txt");
    area.offerFile("/tmp/some folder/out.txt");
    QCOMPARE(area.offeredFolder(), QString("/tmp/some folder"));
    QCOMPARE(area.offeredFile(), QString("/tmp/some folder/out.txt"));
    QVERIFY(area.folderButton()->isVisible());
    QTest::mouseClick(area.folderButton(), Qt::LeftButton);
    QTRY_COMPARE(opened.urls, QList<QUrl>{QUrl::fromLocalFile("/tmp/some folder")});
    area.showMessage("Import cancelled");
    // A message without a file withdraws the earlier offer, so the button can't lead to a file the
    // message no longer speaks of.
    QCOMPARE(area.offeredFile(), QString());
    QDesktopServices::unsetUrlHandler("file");
}

QTEST_MAIN(FileManagerTest)
#include "file_manager_test.moc"
