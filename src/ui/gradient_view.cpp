// SPDX-License-Identifier: MIT
#include "ui/gradient_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <cmath>
#include <numbers>

namespace pellora::ui {

GradientView::GradientView(QWidget* parent) : QWidget(parent) {}

QLinearGradient GradientView::gradientFor(const QSizeF& size) {
    // The axis points 60 degrees counter-clockwise from the x axis (y upward). The start
    // line goes through the bottom-left corner, the end line through the top-right
    // corner: the end point is that corner projected onto the axis.
    const double radians = kAngleDegrees * std::numbers::pi / 180.0;
    const double dx = std::cos(radians);
    const double dy = std::sin(radians);
    const double length = size.width() * dx + size.height() * dy;
    const QPointF start(0, size.height());
    const QPointF end(length * dx, size.height() - length * dy);
    QLinearGradient gradient(start, end);
    gradient.setColorAt(0, kStartColour);
    gradient.setColorAt(1, kEndColour);
    return gradient;
}

void GradientView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), gradientFor(size()));
}

void GradientView::mousePressEvent(QMouseEvent* event) {
    // Swallowed: not passed on to the parent.
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    QWidget* top = window();
    if (top && top->property(kMovableByBackgroundProperty).toBool() && top->windowHandle())
        top->windowHandle()->startSystemMove();
}

void GradientView::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

void GradientView::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

}  // namespace pellora::ui
