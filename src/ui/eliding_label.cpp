// SPDX-License-Identifier: MIT
#include "ui/eliding_label.h"

#include <QFontMetrics>

#include <algorithm>

namespace pellora::ui {
namespace {

// The label's size for a text of the given width: one line, with its margins.
QSize forTextWidth(const QLabel& label, int width) {
    const QMargins margins = label.contentsMargins();
    return {width + 2 * label.margin() + margins.left() + margins.right(),
            label.fontMetrics().height() + 2 * label.margin() + margins.top() + margins.bottom()};
}

}  // namespace

ElidingLabel::ElidingLabel(QWidget* parent) : QLabel(parent) {
    // The width it is given, whatever its text: the text adapts instead.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setMinimumWidth(1);
}

void ElidingLabel::setElidedText(const QString& text) {
    fullText_ = text;
    elide();
    updateGeometry();
}

QSize ElidingLabel::sizeHint() const {
    const QSize whole = forTextWidth(*this, fontMetrics().horizontalAdvance(fullText_));
    return whole.expandedTo(QLabel::sizeHint());
}

QSize ElidingLabel::minimumSizeHint() const {
    const int few = std::min(fontMetrics().horizontalAdvance(fullText_), 6 * fontMetrics().averageCharWidth());
    return forTextWidth(*this, few).expandedTo(QSize(0, QLabel::minimumSizeHint().height()));
}

void ElidingLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidingLabel::elide() {
    // QLabel lays its text out in the contents rectangle less the margin on each side.
    const int available = std::max(0, contentsRect().width() - 2 * margin());
    const QString shown = fontMetrics().elidedText(fullText_, Qt::ElideMiddle, available);
    setToolTip(shown == fullText_ ? QString() : fullText_);
    QLabel::setText(shown);
}

}  // namespace pellora::ui
