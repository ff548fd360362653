// SPDX-License-Identifier: MIT
#include "ui/status_area.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

#include "ui/eliding_label.h"
#include "ui/file_manager.h"

namespace pellora::ui {

// The second line's widgets take secondLine_ as their parent, so that member must stay declared
// before them: members are initialised in the order of their declaration.
StatusArea::StatusArea(QWidget* parent)
    : QWidget(parent),
      message_(new ElidingLabel(this)),
      secondLine_(new QWidget(this)),
      detail_(new ElidingLabel(secondLine_)),
      folderButton_(new QPushButton(tr("Show in Folder"), secondLine_)),
      progressBar_(new QProgressBar(secondLine_)),
      cancelButton_(new QPushButton(tr("Cancel"), secondLine_)) {
    message_->setObjectName(QStringLiteral("statusLabel"));
    message_->setAlignment(Qt::AlignCenter);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    detail_->setObjectName(QStringLiteral("statusDetail"));
    detail_->setAlignment(Qt::AlignCenter);
    detail_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // As wide as its text while that fits, so that the button stays beside it.
    detail_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    folderButton_->setObjectName(QStringLiteral("showFolderButton"));
    folderButton_->setToolTip(tr("Show the saved file in the file manager"));
    progressBar_->setObjectName(QStringLiteral("progressBar"));
    progressBar_->setTextVisible(false);
    progressBar_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    progressBar_->setMaximumWidth(240);
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));

    auto* second = new QHBoxLayout(secondLine_);
    second->setContentsMargins(0, 0, 0, 0);
    second->addStretch(0);
    second->addWidget(detail_, 1);
    second->addWidget(progressBar_, 1);
    second->addWidget(folderButton_);
    second->addWidget(cancelButton_);
    second->addStretch(0);

    auto* lines = new QVBoxLayout(this);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    lines->addWidget(message_);
    lines->addWidget(secondLine_);
    hideExtras();
    // Works although the buttons have just been hidden, because a size hint does not depend on
    // visibility.
    keepSecondLineHeight();

    connect(folderButton_, &QPushButton::clicked, this, &StatusArea::openFolder);
    connect(cancelButton_, &QPushButton::clicked, this, &StatusArea::cancelRequested);
}

// A hidden widget takes no room in a layout, so without this minimum the line would shrink
// whenever both buttons are hidden.
void StatusArea::keepSecondLineHeight() {
    // The second line is as high as its buttons whether they show or not.
    secondLine_->setMinimumHeight(std::max({folderButton_->sizeHint().height(), cancelButton_->sizeHint().height(),
                                            detail_->sizeHint().height()}));
}

// Size hints follow the font and the style, so the height fixed in the constructor would be out of
// date after either changes.
void StatusArea::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) keepSecondLineHeight();
    QWidget::changeEvent(event);
}

// Drops the stored paths along with the button, so no old offer outlives its message. The detail
// label is left to the callers, which differ on it.
void StatusArea::hideExtras() {
    folder_.clear();
    file_.clear();
    folderButton_->hide();
    progressBar_->hide();
    cancelButton_->hide();
}

// Takes back any earlier offer, so offerFolder() or offerFile() has to be called after this, not
// before. The detail is shown again because showProgress() hides it.
void StatusArea::showMessage(const QString& text, const QString& detail) {
    hideExtras();
    message_->setElidedText(text);
    detail_->setElidedText(detail);
    detail_->show();
}

// Forgets the file, since openFolder() would prefer one left from an earlier offer. An empty
// folder hides the button.
void StatusArea::offerFolder(const QString& folder) {
    folder_ = folder;
    file_.clear();
    folderButton_->setVisible(!folder.isEmpty());
}

void StatusArea::offerFile(const QString& file) {
    // Must come before file_ is set, because offerFolder() clears it. For "/home/ann/out.txt" the
    // folder offered is "/home/ann"; an empty file withdraws the offer.
    offerFolder(file.isEmpty() ? QString() : QFileInfo(file).absolutePath());
    file_ = file;
}

void StatusArea::showProgress(const QString& text, qint64 done, qint64 total) {
    hideExtras();
    message_->setElidedText(text);
    // Emptied as well as hidden, since text() reads the label whether or not it is visible.
    detail_->setElidedText(QString());
    detail_->hide();
    // The bar counts in thousandths, so that sizes beyond an int's range fit.
    progressBar_->setRange(0, total > 0 ? 1000 : 0);
    // 3 of 8 gives 375, and a count past the total stays at 1000. The check on total also prevents
    // a division by zero; the bar is then busy and needs no value.
    if (total > 0) progressBar_->setValue(static_cast<int>(std::clamp<qint64>(done * 1000 / total, 0, 1000)));
    progressBar_->show();
    cancelButton_->show();
}

QString StatusArea::text() const {
    const QString detail = detail_->fullText();
    return detail.isEmpty() ? message_->fullText() : message_->fullText() + QLatin1Char(' ') + detail;
}

QString StatusArea::displayedText() const {
    const QString detail = detail_->text();
    return detail.isEmpty() ? message_->text() : message_->text() + QLatin1Char(' ') + detail;
}

// The Cancel button stands for the whole progress state, as it is shown and hidden together with
// the bar. isHidden() looks at the button's own flag, so the answer holds even while the window is
// not on screen.
bool StatusArea::progressShown() const { return !cancelButton_->isHidden(); }

// The file goes first because offerFile() stores its folder too. With neither set, nothing
// happens.
void StatusArea::openFolder() {
    if (!file_.isEmpty())
        showInFileManager(file_, this);
    else if (!folder_.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder_));
}

}  // namespace pellora::ui
