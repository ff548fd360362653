// SPDX-License-Identifier: MIT
#include "app/app_icon.h"

#include <QPainter>
#include <QPixmap>

#include "ui/drop_view.h"
#include "ui/gradient_view.h"

namespace pellora::app {
namespace {

QPixmap iconPixmap(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 128.0, size / 128.0);

    // A rounded square with the window's gradient.
    painter.save();
    painter.translate(4, 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ui::GradientView::gradientFor(QSizeF(120, 120)));
    painter.drawRoundedRect(QRectF(0, 0, 120, 120), 24, 24);
    painter.restore();

    // The drop zone's emblem in the middle, y upward.
    painter.translate(64, 64);
    painter.scale(0.68, -0.68);
    painter.translate(-76.7, -76.5);
    QColor white(Qt::white);
    white.setAlphaF(0.85f);
    painter.fillPath(ui::DropView::emblem(), white);
    return pixmap;
}

}  // namespace

QIcon applicationIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(iconPixmap(size));
    return icon;
}

}  // namespace pellora::app
