// SPDX-License-Identifier: MIT
// A fixed scatter of faint rectangle outlines over the backdrop. It neither scales nor
// repeats; what lies outside the view is clipped, and between the outlines what lies
// behind the view shows through. Mouse events pass through it.
#pragma once

#include <QRectF>
#include <QWidget>

#include <span>

namespace pellora::ui {

class PatternView : public QWidget {
    Q_OBJECT

public:
    // The outlines in the view's coordinates: origin at the bottom-left, y upward.
    static std::span<const QRectF> outlines();
    static constexpr double kStrokeAlpha = 0.03;

    explicit PatternView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace pellora::ui
