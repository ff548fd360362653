// SPDX-License-Identifier: MIT
// The backdrop, by the pixels of widget grabs: the gradient from corner to corner at
// 60 degrees whatever the size, the faint outlines on whole pixels, clipped at the
// bounds, and clicks that go no further than the gradient.
#include <QtTest>

#include <cmath>
#include <numbers>

#include "test_support.h"
#include "ui/gradient_view.h"
#include "ui/pattern_view.h"

using pellora::testing::pixelFromBottom;
using pellora::ui::GradientView;
using pellora::ui::PatternView;

namespace {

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

QString describe(const QColor& c) { return QStringLiteral("(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue()); }

// Counts a press that reaches it.
class PressCounter final : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        ++presses;
        event->accept();
    }
};

}  // namespace

class BackgroundViewsTest : public QObject {
    Q_OBJECT

private slots:
    void gradientRunsCornerToCorner_data();
    void gradientRunsCornerToCorner();
    void gradientSwallowsClicks();
    void patternOutlines_data();
    void patternOutlines();
    void patternRepeatsInALargerView();
};

void BackgroundViewsTest::gradientRunsCornerToCorner_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("window") << QSize(480, 420);
    QTest::newRow("tall and narrow") << QSize(120, 500);
    QTest::newRow("wide and low") << QSize(640, 80);
}

void BackgroundViewsTest::gradientRunsCornerToCorner() {
    QFETCH(QSize, size);
    GradientView view;
    view.resize(size);
    const QImage image = view.grab().toImage();
    QCOMPARE(image.size(), size);
    const int w = size.width();
    const int h = size.height();

    QVERIFY2(near(pixelFromBottom(image, 0, 0), GradientView::kStartColour, 2),
             qPrintable(describe(pixelFromBottom(image, 0, 0))));
    QVERIFY2(near(pixelFromBottom(image, w - 1, h - 1), GradientView::kEndColour, 2),
             qPrintable(describe(pixelFromBottom(image, w - 1, h - 1))));

    // The other two corners lie where the 60-degree axis puts them: the top-left corner
    // at h·sin 60 of the axis' length w·cos 60 + h·sin 60, the bottom-right at w·cos 60.
    const double c = std::cos(std::numbers::pi / 3);
    const double s = std::sin(std::numbers::pi / 3);
    const double length = w * c + h * s;
    const QColor topLeft = pixelFromBottom(image, 0, h - 1);
    const QColor bottomRight = pixelFromBottom(image, w - 1, 0);
    QVERIFY2(near(topLeft, between(h * s / length), 3), qPrintable(describe(topLeft)));
    QVERIFY2(near(bottomRight, between(w * c / length), 3), qPrintable(describe(bottomRight)));
}

void BackgroundViewsTest::gradientSwallowsClicks() {
    PressCounter parent;
    parent.resize(200, 200);
    auto* gradient = new GradientView(&parent);
    gradient->setGeometry(0, 0, 200, 200);
    auto* pattern = new PatternView(&parent);
    pattern->setGeometry(0, 0, 200, 200);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));

    // The pattern above lets the click through to the gradient, which keeps it.
    // Clicks through the window, so that Qt finds the widget under the pointer.
    QTest::mouseClick(parent.windowHandle(), Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseClick(parent.windowHandle(), Qt::LeftButton, {}, QPoint(10, 190));
    QCOMPARE(parent.presses, 0);
    // Without the views the parent does get them: the check above can fail.
    delete gradient;
    delete pattern;
    QTest::mouseClick(parent.windowHandle(), Qt::LeftButton, {}, QPoint(100, 100));
    QCOMPARE(parent.presses, 1);
}

void BackgroundViewsTest::patternOutlines_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("point");  // from the bottom-left corner, y upward
    QTest::addColumn<int>("layers");    // how many outlines cover the pixel

    const QSize window(480, 420);
    QTest::newRow("bottom edge of outline 1") << window << QPoint(60, 186) << 1;
    QTest::newRow("left edge of outline 1") << window << QPoint(29, 230) << 1;
    QTest::newRow("top edge of outline 1") << window << QPoint(120, 257) << 1;
    QTest::newRow("just inside outline 1") << window << QPoint(60, 187) << 0;
    QTest::newRow("just below outline 1") << window << QPoint(60, 185) << 0;
    QTest::newRow("between outlines") << window << QPoint(240, 20) << 0;
    QTest::newRow("outline 32 clipped at the left edge") << window << QPoint(0, 181) << 1;
    QTest::newRow("outlines 4 and 25 cross") << window << QPoint(67, 171) << 2;
    QTest::newRow("highest outline") << window << QPoint(400, 374) << 1;
    QTest::newRow("small view, bottom edge of outline 30") << QSize(100, 60) << QPoint(50, 17) << 1;
    QTest::newRow("small view, left of outline 8") << QSize(100, 60) << QPoint(28, 53) << 0;
}

void BackgroundViewsTest::patternOutlines() {
    QFETCH(QSize, size);
    QFETCH(QPoint, point);
    QFETCH(int, layers);

    PatternView view;
    const QImage image = pellora::testing::renderOverBlack(view, size);
    const QColor pixel = pixelFromBottom(image, point.x(), point.y());
    // White at alpha 0.03 over black is about 8 of 255; crossing outlines add up.
    double expected = 0;
    for (int i = 0; i < layers; ++i) expected += (255 - expected) * PatternView::kStrokeAlpha;
    QVERIFY2(std::abs(pixel.red() - expected) <= 1.5, qPrintable(describe(pixel)));
    QCOMPARE(pixel.red(), pixel.blue());
}

void BackgroundViewsTest::patternRepeatsInALargerView() {
    // The scatter is a tile: a view of two by two tiles shows the first tile as a view of
    // one tile does, and the same again one tile to the right and one tile up.
    PatternView view;
    const QSize tile = PatternView::kTileSize;
    const QImage one = pellora::testing::renderOverBlack(view, tile);
    const QImage four = pellora::testing::renderOverBlack(view, tile * 2);
    int differences = 0;
    for (int y = 0; y < tile.height(); ++y) {
        for (int x = 0; x < tile.width(); ++x) {
            const QColor first = pixelFromBottom(one, x, y);
            if (pixelFromBottom(four, x, y) != first) ++differences;
            if (pixelFromBottom(four, x + tile.width(), y) != first) ++differences;
            if (pixelFromBottom(four, x, y + tile.height()) != first) ++differences;
            if (pixelFromBottom(four, x + tile.width(), y + tile.height()) != first) ++differences;
        }
    }
    QCOMPARE(differences, 0);
    // And it is not empty up there: the bottom edge of outline 1, one tile up.
    QVERIFY(pixelFromBottom(four, 60, 186 + tile.height()).red() > 0);
}

QTEST_MAIN(BackgroundViewsTest)
#include "background_views_test.moc"
