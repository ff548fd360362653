// SPDX-License-Identifier: MIT
// A one-line label whose text never asks for more width than it is given: the text is
// shortened in the middle (a file name keeps its start and its suffix) until it fits,
// and the whole text is the tooltip whenever something was left out.
#pragma once

#include <QLabel>

namespace pellora::ui {

class ElidingLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidingLabel(QWidget* parent = nullptr);

    // Shows `text`, shortened in the middle as far as the width needs.
    void setElidedText(const QString& text);
    // The text as given, before any shortening.
    QString fullText() const { return fullText_; }

    // As wide as the whole text, and as high as a line of text even while empty (so that
    // nothing moves when a text comes); at least a few letters wide.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    QString fullText_;
};

}  // namespace pellora::ui
