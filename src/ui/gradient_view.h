// SPDX-License-Identifier: MIT
// The window's backdrop: a two-colour linear gradient at 60 degrees that always runs
// from the bottom-left corner to the top-right corner. Clicks on it do nothing, except
// that they move the window when the window is movable by its background.
#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QWidget>

namespace pellora::ui {

class GradientView : public QWidget {
    Q_OBJECT

public:
    static constexpr QColor kStartColour{129, 0, 89};
    static constexpr QColor kEndColour{188, 0, 140};
    static constexpr double kAngleDegrees = 60.0;

    // The window-level flag that lets a press on the backdrop move the window.
    static constexpr const char* kMovableByBackgroundProperty = "movableByBackground";

    explicit GradientView(QWidget* parent = nullptr);

    // The gradient for a view of the given size, in Qt's coordinates (y downward).
    static QLinearGradient gradientFor(const QSizeF& size);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

}  // namespace pellora::ui
