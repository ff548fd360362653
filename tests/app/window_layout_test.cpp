// SPDX-License-Identifier: MIT
// The window as laid out: every text whole and nothing overlapping at any font size (this
// test also runs with QT_SCALE_FACTOR=2), the backdrop over the whole window at any size,
// and drags of files taken anywhere on it. The drags go through the window system's
// entry point, so that Qt itself picks the widget under the pointer.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QMimeData>
#include <QtTest>

#include <cmath>
#include <numbers>

#include "app/app_delegate.h"
#include "app/main_window.h"
#include "test_support.h"
#include "ui/drop_view.h"
#include "ui/eliding_label.h"
#include "ui/gradient_view.h"
#include "ui/pattern_view.h"
#include "ui/status_area.h"

using pellora::app::AppDelegate;
using pellora::app::MainWindow;
using pellora::ui::GradientView;

namespace {

// The widgets that show something: texts, buttons, the emblem.
QList<QWidget*> shownWidgets(const MainWindow& window) {
    QList<QWidget*> shown;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisible()) continue;
        if (qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget) ||
            qobject_cast<pellora::ui::DropView*>(widget))
            shown.append(widget);
    }
    return shown;
}

QRect inWindow(const QWidget* widget, const QWidget* window) {
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

QString describe(const QWidget* widget) {
    const auto* label = qobject_cast<const QLabel*>(widget);
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    return widget->objectName() + " \"" + (label ? label->text() : button ? button->text() : QString()) + "\"";
}

// Every text whole (its size hint within its size; a label that shortens its text: the
// text it shows), everything inside the window, no two things over each other.
void checkLayout(const MainWindow& window) {
    const QList<QWidget*> shown = shownWidgets(window);
    QVERIFY(shown.size() >= 12);  // title, emblem, hint, "Export as", a button per style, status...
    for (QWidget* widget : shown) {
        QSize hint = widget->sizeHint();
        if (auto* eliding = qobject_cast<pellora::ui::ElidingLabel*>(widget))
            hint.setWidth(eliding->fontMetrics().horizontalAdvance(eliding->text()) + widget->width() -
                          eliding->contentsRect().width());
        QVERIFY2(hint.width() <= widget->width() && hint.height() <= widget->height(),
                 qPrintable(QString("%1: wants %2x%3, has %4x%5")
                                .arg(describe(widget))
                                .arg(hint.width())
                                .arg(hint.height())
                                .arg(widget->width())
                                .arg(widget->height())));
        QVERIFY2(window.rect().contains(inWindow(widget, &window)), qPrintable(describe(widget)));
    }
    for (qsizetype i = 0; i < shown.size(); ++i) {
        for (qsizetype j = i + 1; j < shown.size(); ++j) {
            QVERIFY2(!inWindow(shown[i], &window).intersects(inWindow(shown[j], &window)),
                     qPrintable(describe(shown[i]) + " overlaps " + describe(shown[j])));
        }
    }
}

// The colour at fraction t of the way from the start colour to the end colour.
QColor between(double t) {
    auto mix = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
    return QColor(mix(129, 188), 0, mix(89, 140));
}

bool near(const QColor& actual, const QColor& expected, int tolerance) {
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

}  // namespace

class WindowLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void textsFitAtEveryFontSize_data();
    void textsFitAtEveryFontSize();
    void backdropFillsTheWindow_data();
    void backdropFillsTheWindow();
    void dropsAreTakenAnywhere_data();
    void dropsAreTakenAnywhere();

private:
    void launch();

    pellora::testing::RecordingAlerts alerts_;
    pellora::testing::PendingSaveDialog saveDialog_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<AppDelegate> controller_;
    QFont applicationFont_;
};

void WindowLayoutTest::initTestCase() {
    QCoreApplication::setOrganizationName("PelloraTest");
    QCoreApplication::setApplicationName("WindowLayoutTest");
    applicationFont_ = QApplication::font();
}

void WindowLayoutTest::init() { QSettings().clear(); }

void WindowLayoutTest::cleanup() {
    controller_.reset();
    window_.reset();
    QApplication::setFont(applicationFont_);
}

void WindowLayoutTest::launch() {
    window_ = std::make_unique<MainWindow>();
    controller_ = std::make_unique<AppDelegate>(alerts_, saveDialog_);
    window_->connectController(*controller_);
    controller_->setUpWindow();
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void WindowLayoutTest::textsFitAtEveryFontSize_data() {
    QTest::addColumn<int>("points");
    for (int points = 9; points <= 16; ++points) QTest::addRow("%d pt", points) << points;
}

void WindowLayoutTest::textsFitAtEveryFontSize() {
    QFETCH(int, points);
    QFont font = applicationFont_;
    font.setPointSize(points);
    QApplication::setFont(font);
    launch();
    // The longest status, the message of a save with its file name and folder button.
    window_->statusArea()->showMessage("Saved 12 sessions, 140 windows, 1,920 tabs to",
                                       "Pellora - 2026-12-15 14.03.22.txt");
    window_->statusArea()->offerFolder(QDir::tempPath());
    // The layout follows the new text, level by level, in the next turns of the event loop.
    QTRY_VERIFY(window_->statusArea()->height() >= window_->statusArea()->sizeHint().height());

    // As it opens, and at the smallest size it allows.
    checkLayout(*window_);
    const QSize least = window_->minimumSizeHint().expandedTo(window_->minimumSize());
    QVERIFY(least.width() > 0 && least.height() > 0);
    window_->resize(least);
    QTRY_COMPARE(window_->size(), least);
    QTRY_COMPARE(window_->gradientView()->size(), least);
    checkLayout(*window_);
    // The title stands out from the rest at every size.
    QVERIFY(window_->titleLabel()->font().pointSizeF() > font.pointSizeF() * 1.3);
}

void WindowLayoutTest::backdropFillsTheWindow_data() {
    QTest::addColumn<QSize>("size");  // empty: the least the window allows
    QTest::newRow("least") << QSize();
    QTest::newRow("large") << QSize(900, 700);
    QTest::newRow("wide and low") << QSize(1300, 560);
}

void WindowLayoutTest::backdropFillsTheWindow() {
    QFETCH(QSize, size);
    launch();
    if (size.isEmpty()) size = window_->minimumSizeHint().expandedTo(window_->minimumSize());
    window_->resize(size);
    QTRY_COMPARE(window_->size(), size);
    QTRY_COMPARE(window_->gradientView()->geometry(), window_->rect());
    QTRY_COMPARE(window_->patternView()->size(), size);

    // The window's own corners, from its picture: the gradient runs from the bottom-left
    // corner to the top-right one. The pattern's faint outlines may cross a corner pixel:
    // one step inside the corner is sampled, and a few levels of difference allowed.
    const QImage image = window_->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const double scale = image.devicePixelRatio();
    QCOMPARE(image.size(), size * scale);
    const int w = size.width();
    const int h = size.height();
    const double c = std::cos(std::numbers::pi / 3);
    const double s = std::sin(std::numbers::pi / 3);
    const double length = w * c + h * s;
    struct Corner {
        const char* name;
        QPoint at;  // in the picture, y downward
        QColor expected;
    };
    const int right = image.width() - 1;
    const int bottom = image.height() - 1;
    for (const Corner& corner : {Corner{"bottom-left", {0, bottom}, GradientView::kStartColour},
                                 Corner{"top-right", {right, 0}, GradientView::kEndColour},
                                 Corner{"top-left", {0, 0}, between(h * s / length)},
                                 Corner{"bottom-right", {right, bottom}, between(w * c / length)}}) {
        const QColor pixel = image.pixelColor(corner.at);
        QVERIFY2(near(pixel, corner.expected, 9),
                 qPrintable(QString("%1: (%2, %3, %4)").arg(corner.name).arg(pixel.red()).arg(pixel.green()).arg(pixel.blue())));
    }
}

void WindowLayoutTest::dropsAreTakenAnywhere_data() {
    QTest::addColumn<QString>("target");  // a widget's object name; empty: the bare backdrop
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<bool>("accepted");

    const QStringList good{"/tmp/a.json", "/tmp/b.plist"};
    const QStringList refused{"/tmp/a.json", "/tmp/b.pdf"};
    const QStringList nothingTaken{"/tmp/b.pdf"};
    for (const char* target : {"titleLabel", "hintLabel", "styleLabel", "json", "csv", "dropView", ""}) {
        const char* name = *target ? target : "backdrop";
        QTest::addRow("%s, accepted files", name) << QString(target) << good << true << true;
        QTest::addRow("%s, a refused file", name) << QString(target) << refused << true << false;
        QTest::addRow("%s, nothing taken", name) << QString(target) << nothingTaken << false << false;
    }
}

void WindowLayoutTest::dropsAreTakenAnywhere() {
    QFETCH(QString, target);
    QFETCH(QStringList, files);
    QFETCH(bool, taken);     // lit and answered with a copy while it hovers
    QFETCH(bool, accepted);  // its files delivered on the drop

    launch();
    // The view's files go to the spy alone: the controller would import them.
    QObject::disconnect(window_->dropView(), &pellora::ui::DropView::filesDropped, controller_.get(), nullptr);
    QSignalSpy dropped(window_->dropView(), &pellora::ui::DropView::filesDropped);
    QPoint at(8, window_->height() - 8);  // a bottom corner of bare backdrop
    if (!target.isEmpty()) {
        QWidget* widget = window_->findChild<QWidget*>(target);
        QVERIFY(widget);
        at = widget->mapTo(window_.get(), widget->rect().center());
    }
    QWindow* system = window_->windowHandle();
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& file : files) urls.append(QUrl::fromLocalFile(file));
    mime.setUrls(urls);

    QDragEnterEvent entering(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(system, &entering);
    QCOMPARE(window_->dropView()->highlight(), taken);
    QDragMoveEvent moving(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(system, &moving);
    QCOMPARE(moving.isAccepted(), taken);
    QDropEvent dropping(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(system, &dropping);
    QCoreApplication::processEvents();
    QVERIFY(!window_->dropView()->highlight());
    QCOMPARE(pellora::testing::droppedFiles(dropped), accepted ? QList<QStringList>{files} : QList<QStringList>{});
    // A taken drop with a refused file says so in the status line.
    QCOMPARE(window_->statusArea()->text().startsWith("Nothing imported"), taken && !accepted);
}

QTEST_MAIN(WindowLayoutTest)
#include "window_layout_test.moc"
