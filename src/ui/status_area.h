// SPDX-License-Identifier: MIT
// The foot of the window, two lines high at all times so that nothing moves: a message,
// and under it a detail (a file name, shortened in the middle when the line is too narrow)
// with a button that shows a file (or opens a folder) in the file manager, or, while something long runs, a
// progress bar with a Cancel button. It only shows what it is told; what the words say is
// the controller's business.
#pragma once

#include <QString>
#include <QWidget>

class QProgressBar;
class QPushButton;

namespace pellora::ui {

class ElidingLabel;

class StatusArea : public QWidget {
    Q_OBJECT

public:
    explicit StatusArea(QWidget* parent = nullptr);

    // Replaces the message and the detail; the folder button and the progress go away.
    void showMessage(const QString& text, const QString& detail = QString());
    // Offers to open `folder` (beside the detail, until the message changes).
    void offerFolder(const QString& folder);
    // Offers to show `file` selected in its folder, as offerFolder does for its folder.
    void offerFile(const QString& file);
    // A message with a progress bar (`done` of `total`; a busy bar when total is 0) and
    // the Cancel button. Stays until the next showMessage() or clear().
    void showProgress(const QString& text, qint64 done, qint64 total);
    void clear() { showMessage(QString()); }

    // The message and the detail, as given (joined by a space), and as shown.
    QString text() const;
    QString displayedText() const;
    QString offeredFolder() const { return folder_; }
    QString offeredFile() const { return file_; }
    bool progressShown() const;

    ElidingLabel* messageLabel() const { return message_; }
    ElidingLabel* detailLabel() const { return detail_; }
    QPushButton* folderButton() const { return folderButton_; }
    QProgressBar* progressBar() const { return progressBar_; }
    QPushButton* cancelButton() const { return cancelButton_; }

signals:
    void cancelRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void openFolder();
    void hideExtras();
    void keepSecondLineHeight();

    ElidingLabel* message_;
    QWidget* secondLine_;
    ElidingLabel* detail_;
    QPushButton* folderButton_;
    QProgressBar* progressBar_;
    QPushButton* cancelButton_;
    QString folder_;
    QString file_;  // empty: the folder alone is offered
};

}  // namespace pellora::ui
