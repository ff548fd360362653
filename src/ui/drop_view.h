// SPDX-License-Identifier: MIT
// The drop zone: takes a drag of files, checks every file's extension against the
// accepted list, shows by the brightness of its emblem whether a drag it takes is over it
// (or, less bright, the pointer, since a click chooses files), and emits the dropped files.
// A drag with no accepted file is refused while it hovers; a drop of accepted files among
// others imports nothing and names the others.
// Other widgets, such as the whole window, can take drags on its behalf. It knows
// nothing of sessions.
#pragma once

#include <QPainterPath>
#include <QStringList>
#include <QWidget>

class QMimeData;

namespace pellora::ui {

class DropView : public QWidget {
    Q_OBJECT

public:
    explicit DropView(QWidget* parent = nullptr);

    // Extensions without the dot, compared with each file's lower-cased extension.
    QStringList acceptedFileExtensions() const { return acceptedFileExtensions_; }
    void setAcceptedFileExtensions(const QStringList& extensions) { acceptedFileExtensions_ = extensions; }
    // Whole file names accepted whatever their extension, as wildcard patterns compared with
    // each lower-cased file name ("upgrade.jsonlz4-*").
    QStringList acceptedFileNames() const { return acceptedFileNames_; }
    void setAcceptedFileNames(const QStringList& patterns) { acceptedFileNames_ = patterns; }

    // The four arrows, in coordinates whose origin is the bottom-left corner and whose y
    // grows upward; about 146 by 146 points from the origin.
    static QPainterPath emblem();

    bool highlight() const { return highlight_; }
    bool hovered() const { return hovered_; }
    // Whether the drag that entered last holds only accepted files; kept after it leaves.
    bool dragAccepted() const { return dragAccepted_; }
    // Whether it holds at least one: a drag is taken (and lights the emblem) only then.
    bool dragTaken() const { return dragTaken_; }

    // Drags over `area` (typically the window that holds the view) are taken as drags over
    // the view: same checks, same highlight, same delivery. Drags reach `area` wherever
    // the widget under the pointer does not take drops itself.
    void takeDropsOn(QWidget* area);

    // The drag's local file paths in order; empty when the drag carries no file URLs
    // or any of its URLs is not a local file.
    static QStringList draggedFilePaths(const QMimeData* drag);
    // The text after the last "." of the file name; empty when there is none.
    static QString fileExtension(const QString& path);
    // True when every path is accepted by its extension or its name (and there is at least
    // one path).
    bool extensionsAccepted(const QStringList& paths) const;
    // True when the path's lower-cased extension is in `accepted` (compared in one
    // Unicode normal form).
    static bool extensionAccepted(const QString& path, const QStringList& accepted);
    // True when the path's extension is in `extensions` or its lower-cased file name matches
    // one of `namePatterns`.
    static bool fileAccepted(const QString& path, const QStringList& extensions, const QStringList& namePatterns);
    // True when the drag's files are all accepted (see extensionsAccepted).
    bool acceptsDrag(const QMimeData* drag) const;

    // The drag's steps. The Qt events below call them; they are public so that the
    // state machine can be driven without a window system.
    void enterDrag(const QMimeData* drag);
    // The answer to every move of the drag: copy for a drag that is taken, else nothing.
    Qt::DropAction dragMoveAction() const;
    // The drag has left the view, or ended in a drop: the highlight goes.
    void leaveDrag();
    // Emits filesDropped at once when the drag entered with accepted files only, or
    // filesRefused when it was taken with others among them. False when the drag is not
    // taken.
    bool dropFiles(const QMimeData* drag);

signals:
    // Files with accepted extensions were dropped: one or more, in the drag's order.
    // A drop through the event loop emits it once the drag source has been answered.
    void filesDropped(const QStringList& paths);
    // A drop that was taken held files of other extensions (these, in the drag's order):
    // nothing of it is delivered.
    void filesRefused(const QStringList& paths);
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
        QStringList refused;
    };
    DropPlan planDrop(const QMimeData* drag) const;
    bool accepts(const QString& path) const;

    bool highlight_ = false;
    bool hovered_ = false;
    bool dragAccepted_ = false;
    bool dragTaken_ = false;
    QStringList acceptedFileExtensions_;
    QStringList acceptedFileNames_;
    bool pressed_ = false;
};

}  // namespace pellora::ui
