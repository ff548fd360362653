// SPDX-License-Identifier: MIT
#include "ui/drop_view.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTimer>
#include <QTransform>
#include <QUrl>

#include <algorithm>
#include <array>

namespace pellora::ui {
namespace {

// One arrow in its own coordinates (y upward): a shaft on a head whose tip is (23.25, 0).
constexpr std::array<QPointF, 8> kArrowOutline{{
    {11.02, 52.49}, {35.19, 52.49}, {35.19, 27.18}, {46.51, 27.18},
    {23.25, 0}, {0, 27.18}, {11.02, 27.18}, {11.02, 52.49},
}};

struct ArrowPlacement {
    double tx;
    double ty;
    double degrees;  // counter-clockwise
};

// Four arrows pointing from the corners of a square towards its middle.
constexpr std::array<ArrowPlacement, 4> kArrows{{
    {37.23, 83, 45}, {70.23, 37, 135}, {116.23, 70, 225}, {83.23, 116, 315},
}};

constexpr double kHighlightedAlpha = 0.5;
constexpr double kHoveredAlpha = 0.35;
constexpr double kIdleAlpha = 0.2;

}  // namespace

DropView::DropView(QWidget* parent) : QWidget(parent) {
    setAcceptDrops(true);
    setCursor(Qt::PointingHandCursor);
    setToolTip(tr("Drop Pellora session files here, or click to choose them"));
    setAccessibleName(tr("Drop zone for session files"));
}

QStringList DropView::draggedFilePaths(const QMimeData* drag) {
    if (!drag || !drag->hasUrls()) return {};
    QStringList paths;
    for (const QUrl& url : drag->urls()) {
        if (!url.isLocalFile()) return {};
        paths.append(url.toLocalFile());
    }
    return paths;
}

QString DropView::fileExtension(const QString& path) {
    const QString name = path.section(QLatin1Char('/'), -1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

bool DropView::extensionAccepted(const QString& path, const QStringList& accepted) {
    // Canonically equivalent texts are equal: compare both in one normal form.
    const QString extension = fileExtension(path).toLower().normalized(QString::NormalizationForm_C);
    return std::any_of(accepted.cbegin(), accepted.cend(), [&](const QString& one) {
        return one.normalized(QString::NormalizationForm_C) == extension;
    });
}

bool DropView::fileAccepted(const QString& path, const QStringList& extensions, const QStringList& namePatterns) {
    if (extensionAccepted(path, extensions)) return true;
    const QString name = path.section(QLatin1Char('/'), -1).toLower().normalized(QString::NormalizationForm_C);
    return std::any_of(namePatterns.cbegin(), namePatterns.cend(), [&](const QString& pattern) {
        return QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern)).match(name).hasMatch();
    });
}

bool DropView::accepts(const QString& path) const {
    return fileAccepted(path, acceptedFileExtensions_, acceptedFileNames_);
}

bool DropView::extensionsAccepted(const QStringList& paths) const {
    if (paths.isEmpty()) return false;
    return std::all_of(paths.cbegin(), paths.cend(), [this](const QString& path) { return accepts(path); });
}

bool DropView::acceptsDrag(const QMimeData* drag) const {
    return extensionsAccepted(draggedFilePaths(drag));
}

void DropView::enterDrag(const QMimeData* drag) {
    const QStringList files = draggedFilePaths(drag);
    dragAccepted_ = extensionsAccepted(files);
    dragTaken_ = std::any_of(files.cbegin(), files.cend(),
                             [this](const QString& path) { return accepts(path); });
    highlight_ = dragTaken_;
    update();
}

Qt::DropAction DropView::dragMoveAction() const {
    return dragTaken_ ? Qt::CopyAction : Qt::IgnoreAction;
}

void DropView::leaveDrag() {
    highlight_ = false;
    update();
}

DropView::DropPlan DropView::planDrop(const QMimeData* drag) const {
    const QStringList files = draggedFilePaths(drag);
    if (files.isEmpty() || !dragTaken_) return {false, {}, {}};
    if (dragAccepted_) return {true, files, {}};
    QStringList refused;
    for (const QString& path : files)
        if (!accepts(path)) refused.append(path);
    return {true, {}, refused};
}

bool DropView::dropFiles(const QMimeData* drag) {
    const DropPlan plan = planDrop(drag);
    if (!plan.deliver.isEmpty()) emit filesDropped(plan.deliver);
    if (!plan.refused.isEmpty()) emit filesRefused(plan.refused);
    return plan.accepted;
}

void DropView::dragEnterEvent(QDragEnterEvent* event) {
    enterDrag(event->mimeData());
    // A drag that is not taken is ignored: the desktop shows it refused, and Qt sends it
    // no moves, no leave and no drop.
    if (!dragTaken_) {
        event->ignore();
        return;
    }
    event->setDropAction(dragMoveAction());
    event->accept();
}

void DropView::dragMoveEvent(QDragMoveEvent* event) {
    const Qt::DropAction action = dragMoveAction();
    if (action == Qt::CopyAction) {
        event->setDropAction(action);
        event->accept();
    } else {
        event->ignore();
    }
}

void DropView::dragLeaveEvent(QDragLeaveEvent* event) {
    leaveDrag();
    event->accept();
}

void DropView::dropEvent(QDropEvent* event) {
    leaveDrag();  // Qt sends no leave after a drop
    DropPlan plan = planDrop(event->mimeData());
    if (!plan.accepted) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The receivers' work can open modal alerts: emit once the drag source has been
    // answered, so that the source is not held up by them.
    if (!plan.deliver.isEmpty()) {
        QTimer::singleShot(0, this, [this, files = std::move(plan.deliver)] { emit filesDropped(files); });
    }
    if (!plan.refused.isEmpty()) {
        QTimer::singleShot(0, this, [this, files = std::move(plan.refused)] { emit filesRefused(files); });
    }
}

void DropView::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void DropView::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (click) emit clicked();
}

void DropView::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QWidget::enterEvent(event);
}

void DropView::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QWidget::leaveEvent(event);
}

void DropView::takeDropsOn(QWidget* area) {
    if (!area || area == this) return;
    area->setAcceptDrops(true);
    area->installEventFilter(this);
}

bool DropView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == this || !watched->isWidgetType()) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter: dragEnterEvent(static_cast<QDragEnterEvent*>(event)); return true;
    case QEvent::DragMove: dragMoveEvent(static_cast<QDragMoveEvent*>(event)); return true;
    case QEvent::DragLeave: dragLeaveEvent(static_cast<QDragLeaveEvent*>(event)); return true;
    case QEvent::Drop: dropEvent(static_cast<QDropEvent*>(event)); return true;
    default: return QWidget::eventFilter(watched, event);
    }
}

QPainterPath DropView::emblem() {
    QPainterPath outline;
    outline.moveTo(kArrowOutline[0]);
    for (std::size_t i = 1; i < kArrowOutline.size(); ++i) outline.lineTo(kArrowOutline[i]);
    outline.closeSubpath();

    // Each arrow is turned about its own origin and then moved into place.
    QPainterPath arrows;
    arrows.setFillRule(Qt::WindingFill);
    for (const ArrowPlacement& arrow : kArrows) {
        QTransform place;
        place.translate(arrow.tx, arrow.ty);
        place.rotate(arrow.degrees);
        arrows.addPath(place.map(outline));
    }
    return arrows;
}

void DropView::paintEvent(QPaintEvent*) {
    // Nothing but the emblem is painted: what lies behind the view shows through.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The emblem's coordinates have their origin at the bottom-left, y growing upward.
    painter.translate(0, height());
    painter.scale(1, -1);

    QColor colour(Qt::white);
    const double alpha = highlight_ ? kHighlightedAlpha : hovered_ ? kHoveredAlpha : kIdleAlpha;
    colour.setAlphaF(static_cast<float>(alpha));
    painter.fillPath(emblem(), colour);
}

}  // namespace pellora::ui
