// SPDX-License-Identifier: MIT
#include "ui/pattern_view.h"

#include <QPainter>
#include <QPen>

#include <array>

namespace pellora::ui {
namespace {

// Every corner on a half point and every size whole, so that each 1-point outline
// covers whole pixels.
constexpr std::array<QRectF, 33> kOutlines{{
    {29.5, 186.5, 134, 71},  {323.5, 141.5, 99, 116}, {305.5, 89.5, 11, 122},
    {67.5, 136.5, 58, 55},   {339.5, 51.5, 58, 55},   {87.5, 72.5, 58, 72},
    {115.5, 126.5, 58, 55},  {29.5, 53.5, 160, 55},   {145.5, 191.5, 116, 55},
    {145.5, 96.5, 116, 55},  {227.5, 72.5, 140, 64},  {261.5, 161.5, 79, 85},
    {295.5, 116.5, 58, 55},  {353.5, 41.5, 86, 12},   {155.5, 181.5, 116, 55},
    {208.5, 171.5, 73, 98},  {92.5, 194.5, 116, 55},  {47.5, 211.5, 78, 110},
    {224.5, 236.5, 215, 76}, {136.5, 236.5, 37, 55},  {364.5, 96.5, 75, 55},
    {179.5, 41.5, 116, 48},  {274.5, 51.5, 26, 55},   {20.5, 80.5, 27, 111},
    {28.5, 116.5, 48, 55},   {309.5, 226.5, 55, 95},  {15.5, 247.5, 37, 55},
    {102.5, 269.5, 159, 55}, {397.5, 131.5, 78, 116}, {-44.5, 17.5, 160, 55},
    {369.5, 279.5, 55, 95},  {-63.5, 181.5, 116, 55}, {417.5, 17.5, 58, 55},
}};

}  // namespace

// The span refers to a constant with static storage, so callers may keep it for as long as the
// program runs.
std::span<const QRectF> PatternView::outlines() { return kOutlines; }

PatternView::PatternView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PatternView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Moves the origin to the bottom-left corner, then turns y upward. In a view 420 high, an
    // outline edge at y 17.5 lands 402.5 below the top. With the two calls swapped, everything
    // would be drawn above the view.
    painter.translate(0, height());
    painter.scale(1, -1);
    QColor colour(Qt::white);
    colour.setAlphaF(static_cast<float>(kStrokeAlpha));
    QPen pen(colour, 1.0);
    // Keeps the corners square; a pen's default bevel join would cut them off.
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Each outline is stroked on its own, so that where outlines cross they add up.
    const int w = kTileSize.width();
    const int h = kTileSize.height();
    // Tiles start at the bottom-left and may run past the top and right edges: a view of 1000 by
    // 500 takes x 0, 480 and 960 with y 0 and 420, six tiles.
    for (int y = 0; y < height(); y += h) {
        for (int x = 0; x < width(); x += w) {
            painter.save();
            painter.translate(x, y);
            // Set after the translation, so the clip is in the tile's own coordinates. It cuts the
            // outlines that start at a negative x, which would otherwise spill into the tile on
            // the left.
            painter.setClipRect(QRect(0, 0, w, h));
            for (const QRectF& outline : kOutlines) painter.drawRect(outline);
            painter.restore();
        }
    }
}

}  // namespace pellora::ui
