// SPDX-License-Identifier: MIT
// The status area on its own: a message that fits whatever the width (the file name
// shortened in its middle), the button that opens a folder in the file manager, and the
// progress with its Cancel button.
#include <QDesktopServices>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "opened_urls.h"
#include "ui/eliding_label.h"
#include "ui/status_area.h"

using pellora::ui::StatusArea;

class StatusAreaTest : public QObject {
    Q_OBJECT

private slots:
    void fileNameIsShortenedInTheMiddle_data();
    void fileNameIsShortenedInTheMiddle();
    void folderButtonOpensTheFolder();
    void progressAndCancel();
};

void StatusAreaTest::fileNameIsShortenedInTheMiddle_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("shortened");

    const QString longName = "Pellora - a very long name that someone gave their export of sessions 2026-12-15.txt";
    QTest::newRow("short name, wide line") << 600 << "out.txt" << false;
    QTest::newRow("long name, wide line") << 2000 << longName << false;
    QTest::newRow("long name, narrow line") << 420 << longName << true;
    QTest::newRow("long name, very narrow line") << 160 << longName << true;
}

void StatusAreaTest::fileNameIsShortenedInTheMiddle() {
    QFETCH(int, width);
    QFETCH(QString, name);
    QFETCH(bool, shortened);

    StatusArea area;
    area.resize(width, area.sizeHint().height());
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    const QString message = "Saved 1 session, 2 windows, 3 tabs to";
    area.showMessage(message, name);
    area.offerFolder("/tmp");
    QTRY_VERIFY(area.detailLabel()->isVisible());
    QTest::qWait(0);  // the line is laid out again for the new text

    QCOMPARE(area.text(), message + " " + name);
    if (width >= 400) QCOMPARE(area.messageLabel()->text(), message);
    pellora::ui::ElidingLabel* label = area.detailLabel();
    const QString shown = label->text();
    QVERIFY2(label->fontMetrics().horizontalAdvance(shown) <= label->contentsRect().width(), qPrintable(shown));
    // The button beside the name is whole and on the line.
    QVERIFY(area.folderButton()->isVisible());
    QVERIFY(area.folderButton()->width() >= area.folderButton()->sizeHint().width());
    QVERIFY(QRect(QPoint(0, 0), area.size()).contains(QRect(area.folderButton()->mapTo(&area, QPoint(0, 0)), area.folderButton()->size())));
    if (!shortened) {
        QCOMPARE(shown, name);
        QCOMPARE(label->toolTip(), QString());
        return;
    }
    // Shortened in its middle: its start and its suffix stay, the whole is the tooltip.
    QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));
    QVERIFY2(shown.startsWith("Pell") && shown.endsWith(".txt"), qPrintable(shown));
    QCOMPARE(label->toolTip(), name);

    // Made wide enough again, it shows the whole name.
    area.resize(2000, area.height());
    QTRY_COMPARE(label->text(), name);
}

void StatusAreaTest::folderButtonOpensTheFolder() {
    OpenedUrls opened;
    QDesktopServices::setUrlHandler("file", &opened, "open");
    StatusArea area;
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    QVERIFY(!area.folderButton()->isVisible());

    area.showMessage("Saved 1 session, 1 window, 1 tab to", "out.txt");
    area.offerFolder("/tmp/some folder");
    QVERIFY(area.folderButton()->isVisible());
    QTest::mouseClick(area.folderButton(), Qt::LeftButton);
    QCOMPARE(opened.urls, QList<QUrl>{QUrl::fromLocalFile("/tmp/some folder")});

    // The next message is about something else: the button goes.
    area.showMessage("Import cancelled");
    QVERIFY(!area.folderButton()->isVisible());
    QCOMPARE(area.offeredFolder(), QString());
    QDesktopServices::unsetUrlHandler("file");
}

void StatusAreaTest::progressAndCancel() {
    StatusArea area;
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    QSignalSpy cancelled(&area, &StatusArea::cancelRequested);
    QVERIFY(!area.progressShown());
    QVERIFY(!area.cancelButton()->isVisible());

    area.showProgress("Importing: 1 of 4 files", 3'000'000'000LL, 12'000'000'000LL);
    QVERIFY(area.progressShown());
    QVERIFY(area.cancelButton()->isVisible());
    QVERIFY(area.progressBar()->isVisible());
    QCOMPARE(area.progressBar()->value() * 4, area.progressBar()->maximum());  // sizes beyond an int
    QCOMPARE(area.text(), QString("Importing: 1 of 4 files"));
    QTest::mouseClick(area.cancelButton(), Qt::LeftButton);
    QCOMPARE(cancelled.size(), 1);

    // Nothing known of the size: a busy bar.
    area.showProgress("Importing: 0 of 1 files", 0, 0);
    QCOMPARE(area.progressBar()->maximum(), 0);

    area.clear();
    QVERIFY(!area.progressShown());
    QVERIFY(!area.progressBar()->isVisible());
    QCOMPARE(area.text(), QString());
}

QTEST_MAIN(StatusAreaTest)
#include "status_area_test.moc"
