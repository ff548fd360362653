// SPDX-License-Identifier: MIT
// The drop zone: takes a drag of files, checks every file's extension against the
// accepted list, shows by the brightness of its emblem whether a drag is over it (or,
// less bright, the pointer, since a click chooses files), and hands the dropped files to
// its delegate. Other widgets, such as the whole window, can take drags on its behalf.
// It knows nothing of sessions.
#pragma once

#include <QPainterPath>
#include <QStringList>
#include <QWidget>

class QMimeData;

namespace pellora::ui {

class ADragDropView;

// Receives the files of a drop that passed the view's checks.
class ADragDropViewDelegate {
public:
    virtual ~ADragDropViewDelegate() = default;
    // Exactly one file was dropped.
    virtual void didDropFile(ADragDropView* sender, const QString& path) = 0;
    // Two or more files were dropped, in the order of the drag's file list.
    virtual void didDropFiles(ADragDropView* sender, const QStringList& paths) = 0;
};

class ADragDropView : public QWidget {
    Q_OBJECT

public:
    explicit ADragDropView(QWidget* parent = nullptr);

    // Extensions without the dot, compared with each file's lower-cased extension.
    QStringList acceptedFileExtensions() const { return acceptedFileExtensions_; }
    void setAcceptedFileExtensions(const QStringList& extensions) { acceptedFileExtensions_ = extensions; }

    // Not owned: whoever sets a delegate clears it before the delegate goes away.
    ADragDropViewDelegate* delegate() const { return delegate_; }
    void setDelegate(ADragDropViewDelegate* delegate) { delegate_ = delegate; }

    // The four arrows, in coordinates whose origin is the bottom-left corner and whose y
    // grows upward; about 146 by 146 points from the origin.
    static QPainterPath emblem();

    bool highlight() const { return highlight_; }
    bool hovered() const { return hovered_; }
    bool fileTypeIsOk() const { return fileTypeIsOk_; }

    // Drags over `area` (typically the window that holds the view) are taken as drags over
    // the view: same checks, same highlight, same delivery. Drags reach `area` wherever
    // the widget under the pointer does not take drops itself.
    void takeDropsOn(QWidget* area);

    // The drag's local file paths in order; empty when the drag carries no file URLs
    // or any of its URLs is not a local file.
    static QStringList draggedFileURLs(const QMimeData* drag);
    // The text after the last "." of the file name; empty when there is none.
    static QString pathExtension(const QString& path);
    // True when every path's lower-cased extension is in the accepted list (and there
    // is at least one path).
    bool extensionsAccepted(const QStringList& paths) const;
    // True when the path's lower-cased extension is in `accepted` (compared in one
    // Unicode normal form).
    static bool extensionAccepted(const QString& path, const QStringList& accepted);
    bool checkExtension(const QMimeData* drag) const;

    // The drag callbacks. The Qt events below call them; they are public so that the
    // state machine can be driven without a window system.
    void draggingEntered(const QMimeData* drag);
    Qt::DropAction draggingUpdated() const;
    void draggingExited();
    bool prepareForDragOperation();
    // Delivers the drop to the delegate at once. False when the drag holds no files.
    bool performDragOperation(const QMimeData* drag);

    // Hands files to the delegate as a drop does: didDropFile for one, didDropFiles for
    // several, nothing for none or without a delegate.
    void deliverFiles(const QStringList& paths);

signals:
    // A left click inside the view (the controller offers a file chooser).
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What a drop delivers; `accepted` is the answer to the drag source.
    struct DropPlan {
        bool accepted = false;
        QStringList deliver;
    };
    DropPlan planDrop(const QMimeData* drag) const;

    bool highlight_ = false;
    bool hovered_ = false;
    bool fileTypeIsOk_ = false;
    QStringList acceptedFileExtensions_;
    ADragDropViewDelegate* delegate_ = nullptr;
    bool pressed_ = false;
};

}  // namespace pellora::ui
