// SPDX-License-Identifier: MIT
// The window as the app launches it: the stored export style and its buttons (the three
// whole-record styles first, then the outline styles, all made from the table of styles),
// and the rest of the window's set-up.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QRadioButton>
#include <QSettings>
#include <QtTest>

#include "app/app_delegate.h"
#include "app/export_style_setting.h"
#include "app/main_window.h"
#include "formats/export_styles.h"
#include "test_support.h"
#include "ui/drop_view.h"
#include "ui/pattern_view.h"

using pellora::app::AppDelegate;
using pellora::app::MainWindow;

namespace {

// What the settings file on disk says about the style: its line, or nothing.
QString storedOnDisk() {
    // Reads the file as plain text instead of asking QSettings, which could answer from values it
    // has not written yet. A file that cannot be opened gives the same empty string as a missing
    // key.
    QFile file(QSettings().fileName());
    if (!file.open(QIODevice::ReadOnly)) return {};
    for (const QByteArray& line : file.readAll().split('\n')) {
        // "exportStyle=" has 12 characters, so "exportStyle=4" yields "4".
        if (line.startsWith("exportStyle=")) return QString::fromUtf8(line.mid(12));
    }
    return {};
}

}  // namespace

// Each test, and each row of a table, starts with empty settings and launches its own window, so a
// stored style is present only if the test writes it first.
class ExportStyleTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void restoredAtLaunch_data();
    void restoredAtLaunch();
    void clickStoresAtOnce_data();
    void clickStoresAtOnce();
    void foreignButtonStoresNothing();
    void windowSetUp();
    void buttonsComeFromTheTable();

private:
    void launch();

    // These two live for the whole run and are not reset between tests. What saveDialog_ has
    // recorded adds up, so the count of exactly one in windowSetUp relies on no earlier test
    // opening a dialog.
    pellora::testing::RecordingAlerts alerts_;
    pellora::testing::PendingSaveDialog saveDialog_;
    // Declared before the controller, so that at destruction the controller goes first, the same
    // order as in cleanup().
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<AppDelegate> controller_;
};

// Has to run before any QSettings is made, as these names decide which file it uses. Names of the
// test's own keep init() from clearing the settings of the real application.
void ExportStyleTest::initTestCase() {
    QCoreApplication::setOrganizationName("PelloraTest");
    QCoreApplication::setApplicationName("ExportStyleTest");
}

// The sync writes the cleared state to disk, where storedOnDisk() looks.
void ExportStyleTest::init() {
    QSettings settings;
    settings.clear();
    settings.sync();
}

// The controller is connected to the window, so it is destroyed while the window still exists.
void ExportStyleTest::cleanup() {
    controller_.reset();
    window_.reset();
}

// Settings that a test prepares must be synced before this call. Neither the constructor nor
// setUpWindow() is handed the window, so connectController() has to come between them for the
// set-up to reach the buttons.
void ExportStyleTest::launch() {
    window_ = std::make_unique<MainWindow>();
    controller_ = std::make_unique<AppDelegate>(alerts_, saveDialog_);
    window_->connectController(*controller_);
    controller_->setUpWindow();
}

void ExportStyleTest::restoredAtLaunch_data() {
    QTest::addColumn<QVariant>("stored");   // invalid: no key
    QTest::addColumn<QString>("checked");   // the button turned on; empty: none
    QTest::addColumn<QString>("afterwards");

    // With no key the first style is chosen and also written, so the file holds "0" after the
    // launch although nobody clicked.
    QTest::newRow("first launch") << QVariant() << "pellora" << "0";
    QTest::newRow("pellora") << QVariant(0) << "pellora" << "0";
    QTest::newRow("readable json") << QVariant(1) << "json" << "1";
    QTest::newRow("text") << QVariant(2) << "text" << "2";
    QTest::newRow("bookmarks") << QVariant(3) << "bookmarks" << "3";
    QTest::newRow("markdown") << QVariant(4) << "markdown" << "4";
    QTest::newRow("links") << QVariant(5) << "links" << "5";
    QTest::newRow("csv") << QVariant(6) << "csv" << "6";
    QTest::newRow("tsm") << QVariant(8) << "tsm" << "8";
    QTest::newRow("chromium") << QVariant(9) << "chromium" << "9";
    // A number that belongs to no button turns none on and is left in the file; it is not replaced
    // by the default.
    QTest::newRow("unknown value stays") << QVariant(10) << QString() << "10";
    QTest::newRow("negative value stays") << QVariant(-1) << QString() << "-1";
}

void ExportStyleTest::restoredAtLaunch() {
    QFETCH(QVariant, stored);
    QFETCH(QString, checked);
    QFETCH(QString, afterwards);

    // An invalid variant stands for a missing key, so nothing is written for it.
    if (stored.isValid()) {
        QSettings settings;
        settings.setValue(pellora::app::kExportStyleKey, stored);
        settings.sync();
    }
    launch();

    QAbstractButton* on = window_->exportStyleGroup()->checkedButton();
    QCOMPARE(on ? on->objectName() : QString(), checked);
    QCOMPARE(storedOnDisk(), afterwards);
}

// Clicks are given by object name and made in order; the last one decides the stored number.
void ExportStyleTest::clickStoresAtOnce_data() {
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("stored");

    QTest::newRow("json") << QStringList{"json"} << "1";
    QTest::newRow("text") << QStringList{"text"} << "2";
    QTest::newRow("text, then pellora") << QStringList{"text", "pellora"} << "0";
    // A second click on a checked radio button must not turn it off or change the stored value.
    QTest::newRow("json twice") << QStringList{"json", "json"} << "1";
    QTest::newRow("bookmarks") << QStringList{"bookmarks"} << "3";
    QTest::newRow("markdown") << QStringList{"markdown"} << "4";
    QTest::newRow("links") << QStringList{"links"} << "5";
    QTest::newRow("csv") << QStringList{"csv"} << "6";
    QTest::newRow("csv, then text") << QStringList{"csv", "text"} << "2";
    QTest::newRow("text, then markdown") << QStringList{"text", "markdown"} << "4";
}

void ExportStyleTest::clickStoresAtOnce() {
    QFETCH(QStringList, clicks);
    QFETCH(QString, stored);

    launch();
    window_->show();
    // Real mouse clicks need a window that is shown and laid out, or the buttons have no final
    // geometry.
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    for (const QString& name : clicks) {
        auto* button = window_->findChild<QRadioButton*>(name);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));  // on the indicator
        QVERIFY(button->isChecked());
        QCOMPARE(window_->exportStyleGroup()->checkedButton(), button);
    }
    // The test does not sync first, so the value is found only if the click itself brought it to
    // disk.
    QCOMPARE(storedOnDisk(), stored);
    QCOMPARE(pellora::app::storedExportStyle(), stored.toInt());
}

void ExportStyleTest::foreignButtonStoresNothing() {
    QSettings settings;
    // Starts from 2, the number of "text", so that both a wrong store and a fall back to 0 would
    // show at the end.
    settings.setValue(pellora::app::kExportStyleKey, 2);
    settings.sync();
    launch();

    QRadioButton foreign;
    foreign.setObjectName("Text");  // identifiers compare case-sensitively
    controller_->setExportStyle(&foreign);
    // Has an empty object name. This button, the null pointer and the wrongly cased "Text" must
    // all leave the setting alone.
    QRadioButton anonymous;
    controller_->setExportStyle(&anonymous);
    controller_->setExportStyle(nullptr);
    QCOMPARE(storedOnDisk(), QString("2"));
}

void ExportStyleTest::windowSetUp() {
    launch();
    QCOMPARE(window_->dropView()->acceptedFileExtensions(), (QStringList{"txt", "json", "html", "htm", "md", "markdown", "csv", "plist", "jsonlz4", "baklz4"}));
    // The view's files reach the controller once, however often the window is set up.
    controller_->setUpWindow();
    QTemporaryDir dir;
    // A real file this time, because the controller reads what it is given.
    const QString file = pellora::testing::writeFixture(dir.filePath("a.json"), "[{\"name\":\"A\"}]");
    emit window_->dropView()->filesDropped({file});
    // Has to succeed before the dialogs are counted. Had the second set-up connected the view
    // again, the one file would be handled twice.
    QVERIFY(pellora::testing::dropsFinished(*controller_));
    QCOMPARE(saveDialog_.opened.size(), 1u);
    QVERIFY(window_->exportStyleGroup()->exclusive());
    QCOMPARE(window_->exportStyleGroup()->buttons().size(), static_cast<qsizetype>(pellora::exporting::kExportStyles.size()));

    // White titles; the text and the rest of the look stay.
    const QFont font = QRadioButton().font();
    for (QAbstractButton* button : window_->exportStyleGroup()->buttons()) {
        QCOMPARE(button->palette().color(QPalette::Active, QPalette::WindowText), QColor(Qt::white));
        // The inactive group counts as well, or the titles would change colour when the window
        // loses focus.
        QCOMPARE(button->palette().color(QPalette::Inactive, QPalette::WindowText), QColor(Qt::white));
        QVERIFY(!button->text().isEmpty());
        QCOMPARE(button->font(), font);
    }

    // The whole pattern and the emblem fit in the window (laid out once it is shown).
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    QCOMPARE(window_->patternView()->size(), window_->size());
    QVERIFY(window_->width() >= 476 && window_->height() >= 375);
    QVERIFY(window_->dropView()->width() >= 146 && window_->dropView()->height() >= 146);
}

void ExportStyleTest::buttonsComeFromTheTable() {
    launch();
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    const QList<QAbstractButton*> buttons = window_->exportStyleButtons();
    QCOMPARE(buttons.size(), static_cast<qsizetype>(pellora::exporting::kExportStyles.size()));
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        const auto& info = pellora::exporting::kExportStyles[static_cast<std::size_t>(i)];
        QAbstractButton* button = buttons[i];
        // The length is passed along with the data, so the text in the table need not end in a
        // null character.
        QCOMPARE(button->objectName(), QString::fromUtf8(info.name.data(), static_cast<qsizetype>(info.name.size())));
        QCOMPARE(button->text(), QString::fromUtf8(info.label.data(), static_cast<qsizetype>(info.label.size())));
        QCOMPARE(button->toolTip(), QString::fromUtf8(info.summary.data(), static_cast<qsizetype>(info.summary.size())));
        // init() has emptied the settings, so the first entry of the table is the one checked.
        QCOMPARE(window_->exportStyleGroup()->checkedButton() == button, i == 0);
    }

    // The three whole-record buttons share the first row, left to right; the others the
    // second row, below it. Each row is centred in the window, its gaps equal.
    auto row = [&](qsizetype from, qsizetype to) { return buttons.mid(from, to - from); };
    for (const QList<QAbstractButton*>& group : {row(0, 3), row(3, buttons.size())}) {
        const int y = group.front()->geometry().center().y();
        for (QAbstractButton* button : group) QCOMPARE(button->geometry().center().y(), y);
        for (qsizetype i = 1; i < group.size(); ++i) {
            // QRect::right() is left + width - 1, so a button at 0 with width 100 ends at 99, and
            // a neighbour starting at 110 gives 11. The extra one is in every gap and does not
            // disturb the comparison; overlapping buttons give zero or less.
            const int gap = group[i]->geometry().left() - group[i - 1]->geometry().right();
            QVERIFY(gap > 0);
            QCOMPARE(gap, group[1]->geometry().left() - group[0]->geometry().right());
        }
        const QPoint left = group.front()->mapTo(window_.get(), QPoint(0, 0));
        // Uses the width, not right(), to get the edge just past the button. With edges at 20 and
        // 480 in a window 500 wide, both margins are 20; a difference of one is allowed for an odd
        // pixel that cannot be split.
        const QPoint right = group.back()->mapTo(window_.get(), QPoint(group.back()->width(), 0));
        QVERIFY2(std::abs(left.x() - (window_->width() - right.x())) <= 1,
                 qPrintable(QString("%1 .. %2 of %3").arg(left.x()).arg(right.x()).arg(window_->width())));
    }
    QVERIFY(buttons[3]->geometry().top() > buttons[0]->geometry().bottom());
}

QTEST_MAIN(ExportStyleTest)
#include "export_style_test.moc"
