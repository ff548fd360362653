// SPDX-License-Identifier: MIT
// A fixed scatter of faint rectangle outlines over the backdrop. It does not scale: the
// scatter is a tile of kTileSize, laid from the bottom-left corner and repeated up and to
// the right in a view larger than one tile (each tile clipped to its own place, so that
// the first tile looks the same at any size). Between the outlines what lies behind the
// view shows through. Mouse events pass through it.
#pragma once

#include <QRectF>
#include <QSize>
#include <QWidget>

#include <span>

namespace pellora::ui {

class PatternView : public QWidget {
    Q_OBJECT

public:
    // The outlines in the view's coordinates: origin at the bottom-left, y upward.
    static std::span<const QRectF> outlines();
    static constexpr double kStrokeAlpha = 0.03;
    static constexpr QSize kTileSize{480, 420};

    explicit PatternView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace pellora::ui
