// SPDX-License-Identifier: MIT
// The window for keyboard users, assistive tools and large fonts: a focus ring that shows
// on the backdrop, arrow keys that choose a style, a name on every control, and a title
// and button markers that grow with the font.
#include <QAccessible>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QSettings>
#include <QStyleOptionButton>
#include <QtTest>

#include "app/app_delegate.h"
#include "app/export_style_setting.h"
#include "app/main_window.h"
#include "formats/export_styles.h"
#include "test_support.h"
#include "ui/focus_marker.h"

using pellora::app::AppDelegate;
using pellora::app::MainWindow;

namespace {

// The window with its controller, shown.
struct ShownWindow : pellora::testing::WiredWindow {
    ShownWindow() { window.show(); }
};

// The group's button ids are the styles' stored values, so a button is found by its style and not
// by its place in the layout.
QAbstractButton* styleButton(const MainWindow& window, pellora::exporting::ExportStyle style) {
    return window.exportStyleGroup()->button(pellora::exporting::storedValue(style));
}

}  // namespace

class KeyboardAndReadingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    // Runs before each test function and each data row, so a style stored by one row is not the
    // starting choice of the next. It clears the store named in initTestCase(), which therefore
    // has to set those names first.
    void init() { QSettings().clear(); }
    void focusRingShowsOnTheBackdrop();
    void arrowKeysChooseAStyle_data();
    void arrowKeysChooseAStyle();
    void everyControlHasAName();
    void titleAndMarkersGrowWithTheFont_data();
    void titleAndMarkersGrowWithTheFont();
};

void KeyboardAndReadingTest::initTestCase() {
    QCoreApplication::setOrganizationName("PelloraTest");
    QCoreApplication::setApplicationName("KeyboardAndReadingTest");
}

void KeyboardAndReadingTest::focusRingShowsOnTheBackdrop() {
    ShownWindow shown;
    MainWindow& window = shown.window;
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    auto* marker = window.findChild<pellora::ui::FocusMarker*>();
    QVERIFY(marker);

    // Tab until a style button has the focus: the ring goes round it.
    QAbstractButton* button = nullptr;
    // Stops at the first radio button. The limit of 12 Tabs ends the loop if none ever gets the
    // focus, and the check below then fails.
    for (int i = 0; i < 12 && !button; ++i) {
        // Before anything has the focus there is no focus widget, so the first Tab goes to the
        // window itself.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_Tab);
        button = qobject_cast<QRadioButton*>(QApplication::focusWidget());
    }
    QVERIFY(button);
    QCOMPARE(marker->marked(), button);
    // The button's rectangle in the window's coordinates, since its own position is relative to
    // its parent.
    const QRect around(button->mapTo(&window, QPoint(0, 0)), button->size());
    QVERIFY(marker->geometry().contains(around));
    // A rectangle contains its equal, so the check above would pass for a ring of the button's own
    // size. This one requires the ring to reach beyond the button.
    QVERIFY(!around.contains(marker->geometry()));

    // Drawn over the gradient: its light tone and its dark tone are both there, a pixel
    // or two inside its edge, whatever the backdrop's colour.
    const QImage image = window.grab().toImage();
    // Samples the left edge at half height, away from the corners: the outer tone on the first
    // column, the inner tone two pixels further in.
    const QPoint left(marker->geometry().left(), marker->geometry().center().y());
    const QColor outer = image.pixelColor(left);
    const QColor inner = image.pixelColor(left + QPoint(2, 0));
    QVERIFY2(inner.lightness() > 230, qPrintable(inner.name()));
    // Lightness runs from 0 to 255. With an inner tone of 240 the outer one must be below 160, so
    // the two stay distinct on any backdrop.
    QVERIFY2(outer.lightness() < inner.lightness() - 80, qPrintable(outer.name() + " " + inner.name()));

    // The drop zone's hint is no control: moving the focus off the window's controls
    // hides the ring.
    window.setFocus();
    QVERIFY(!marker->marked());
}

void KeyboardAndReadingTest::arrowKeysChooseAStyle_data() {
    using pellora::exporting::ExportStyle;
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("chosen");

    QTest::newRow("right: the next") << int(ExportStyle::Pellora) << int(Qt::Key_Right) << int(ExportStyle::ReadableJson);
    // Down does what Right does: the arrows walk one sequence of styles, across the row break,
    // rather than moving to the button below.
    QTest::newRow("down: the next, into the second row")
        << int(ExportStyle::Text) << int(Qt::Key_Down) << int(ExportStyle::Bookmarks);
    QTest::newRow("left: the previous") << int(ExportStyle::Markdown) << int(Qt::Key_Left) << int(ExportStyle::Bookmarks);
    QTest::newRow("up: the previous, into the first row")
        << int(ExportStyle::Bookmarks) << int(Qt::Key_Up) << int(ExportStyle::Text);
    QTest::newRow("left at the first stays") << int(ExportStyle::Pellora) << int(Qt::Key_Left) << int(ExportStyle::Pellora);
    // Takes the styles' values to run from 0 without gaps, so that the last is the count less one;
    // ten styles would give 9.
    const int last = int(pellora::exporting::kExportStyles.size()) - 1;
    QTest::newRow("right at the last stays") << last << int(Qt::Key_Right) << last;
}

void KeyboardAndReadingTest::arrowKeysChooseAStyle() {
    using pellora::exporting::ExportStyle;
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, chosen);

    ShownWindow shown;
    QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
    QAbstractButton* start = styleButton(shown.window, ExportStyle(from));
    // The click checks the style the row starts from, but does not move the focus; the key needs
    // both, hence the call after it.
    start->click();
    start->setFocus(Qt::TabFocusReason);
    QTest::keyClick(start, Qt::Key(key));

    QAbstractButton* expected = styleButton(shown.window, ExportStyle(chosen));
    QVERIFY(expected->isChecked());
    QCOMPARE(QApplication::focusWidget(), expected);
    QCOMPARE(pellora::app::storedExportStyle(), chosen);  // chosen, not only focused
    int checked = 0;
    // Each checked button adds 1, so a sum of 1 means that the former style was unchecked when the
    // new one was chosen.
    for (QAbstractButton* button : shown.window.exportStyleButtons()) checked += button->isChecked();
    QCOMPARE(checked, 1);
}

void KeyboardAndReadingTest::everyControlHasAName() {
    ShownWindow shown;
    QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
    QStringList unnamed;
    for (QWidget* widget : shown.window.findChildren<QWidget*>()) {
        // Labels and progress bars count although they may refuse the focus, because a screen
        // reader still reads them out.
        const bool control = widget->focusPolicy() != Qt::NoFocus || qobject_cast<QAbstractButton*>(widget) ||
                             qobject_cast<QProgressBar*>(widget) || qobject_cast<QLabel*>(widget);
        if (!control) continue;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible);
        // Collects the object names instead of stopping at the first, so one failed run lists
        // every control that lacks a name.
        if (accessible->text(QAccessible::Name).trimmed().isEmpty()) unnamed.append(widget->objectName());
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
    // The style buttons tell what their style writes.
    QAccessibleInterface* csv =
        QAccessible::queryAccessibleInterface(styleButton(shown.window, pellora::exporting::ExportStyle::Csv));
    QVERIFY(csv->text(QAccessible::Description).contains("spreadsheets"));
}

void KeyboardAndReadingTest::titleAndMarkersGrowWithTheFont_data() {
    QTest::addColumn<double>("points");
    QTest::newRow("9 pt") << 9.0;
    QTest::newRow("14 pt") << 14.0;
    QTest::newRow("24 pt") << 24.0;
}

void KeyboardAndReadingTest::titleAndMarkersGrowWithTheFont() {
    QFETCH(double, points);
    const QFont before = QApplication::font();
    QFont font = before;
    font.setPointSizeF(points);
    // Set before the window is built, so that its fonts, sizes and markers are all worked out from
    // this font.
    QApplication::setFont(font);

    ShownWindow shown;
    QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
    // QFontInfo gives the pixel size of the font really in use; a QFont set in points would report
    // -1 for it.
    const int body = QFontInfo(shown.window.font()).pixelSize();
    // The title must be at least one and a half times the body text, rounded down: a body of 19
    // pixels asks for 28.
    QVERIFY2(QFontInfo(shown.window.titleLabel()->font()).pixelSize() >= body * 3 / 2,
             qPrintable(QString("%1 for %2").arg(QFontInfo(shown.window.titleLabel()->font()).pixelSize()).arg(body)));

    QList<QAbstractButton*> buttons = shown.window.exportStyleButtons();
    // The check box is tested along with the style buttons, as its marker comes from a different
    // style element.
    buttons.append(shown.window.findChild<QCheckBox*>());
    for (QAbstractButton* button : buttons) {
        QStyleOptionButton option;
        // Copies the button's rectangle, state and font metrics into the option, from which the
        // style works out the marker's place and size.
        option.initFrom(button);
        const bool radio = qobject_cast<QRadioButton*>(button);
        const QRect indicator = button->style()->subElementRect(
            radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option, button);
        const int text = QFontMetrics(button->font()).height();
        // Both sides must reach seven tenths of the text height, rounded down: text 17 pixels high
        // needs a marker of at least 11 by 11.
        QVERIFY2(indicator.height() >= text * 7 / 10 && indicator.width() >= text * 7 / 10,
                 qPrintable(QString("%1: %2x%3 beside text %4 high")
                                .arg(button->objectName())
                                .arg(indicator.width())
                                .arg(indicator.height())
                                .arg(text)));
    }
    // The application font is shared by the whole process, so the former one is put back for the
    // next row.
    QApplication::setFont(before);
}

QTEST_MAIN(KeyboardAndReadingTest)
#include "keyboard_and_reading_test.moc"
