// SPDX-License-Identifier: MIT
#include "ui/focus_marker.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace pellora::ui {

FocusMarker::FocusMarker(QWidget* window) : QWidget(window) {
    setObjectName(QStringLiteral("focusMarker"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { follow(now); });
}

void FocusMarker::follow(QWidget* focus) {
    if (target_) target_->removeEventFilter(this);
    const bool within = focus && focus != parentWidget() && parentWidget()->isAncestorOf(focus);
    target_ = within ? focus : nullptr;
    if (target_) target_->installEventFilter(this);
    place();
}

void FocusMarker::place() {
    // Shown only after the keyboard moved the focus, as desktop styles show theirs.
    const bool keyboard = parentWidget()->window()->testAttribute(Qt::WA_KeyboardFocusChange);
    if (!target_ || !target_->isVisible() || !keyboard) {
        hide();
        return;
    }
    const int margin = kGap + kWidth;
    const QRect around(target_->mapTo(parentWidget(), QPoint(0, 0)), target_->size());
    setGeometry(around.adjusted(-margin, -margin, margin, margin));
    raise();
    show();
    update();
}

bool FocusMarker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == target_) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide: place(); break;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FocusMarker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QRectF inner = outer.adjusted(1.5, 1.5, -1.5, -1.5);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 0, 0, 200), 1));
    painter.drawRoundedRect(outer, 5, 5);
    painter.setPen(QPen(Qt::white, 2));
    painter.drawRoundedRect(inner, 4, 4);
}

}  // namespace pellora::ui
