// SPDX-License-Identifier: MIT
// A focus marker that shows on any backdrop: a ring in two tones (a dark line outside a
// light one) drawn around whichever widget of its window has the keyboard focus, once the
// focus has been moved by keyboard. The style's own focus rectangle is a faint dotted line
// that the window's gradient swallows.
#pragma once

#include <QPointer>
#include <QWidget>

namespace pellora::ui {

class FocusMarker : public QWidget {
    Q_OBJECT

public:
    // The room between the marked widget and the ring's inside.
    static constexpr int kGap = 2;
    // The ring's width: one dark pixel and two light ones.
    static constexpr int kWidth = 3;

    // Marks the focus within `window`, over all its children.
    explicit FocusMarker(QWidget* window);

    // The widget marked; null while the ring is hidden.
    QWidget* marked() const { return isVisible() ? target_.data() : nullptr; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow(QWidget* focus);
    void place();

    QPointer<QWidget> target_;
};

}  // namespace pellora::ui
