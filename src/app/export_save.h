// SPDX-License-Identifier: MIT
// Rendering a drop's records in one export style and writing them to the chosen file, off
// the GUI thread, so that the window keeps painting while a large export is written. The
// file is written atomically: until the save has succeeded, the target keeps its old bytes,
// and a cancelled or failed save leaves no trace.
#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "formats/export_styles.h"
#include "import/session_sink.h"
#include "platform/result.h"

class QThread;

namespace pellora::app {

class ExportSave final : public QObject {
    Q_OBJECT

public:
    using Records = std::vector<import::SessionRecord>;

    // Takes the records: they are freed on the worker once written. `numbers` holds each
    // record's number in the drop (RecordBatch::numbers); without them, their places.
    ExportSave(QString path, std::optional<exporting::ExportStyle> style, Records records,
               std::vector<std::size_t> numbers = {}, QObject* parent = nullptr);
    // Waits for the worker; a save still running is cancelled first.
    ~ExportSave() override;

    const QString& path() const { return path_; }
    qsizetype total() const { return total_; }

    void start();
    // Any thread: the save stops before its next record and the target stays as it was.
    void cancel() { cancelled_->store(true); }
    bool cancelled() const { return cancelled_->load(); }

    // How often progressed() comes, at most: about this many times per save.
    static constexpr qsizetype kProgressSteps = 200;

signals:
    // `written` of total() records are written. Emitted on the worker's thread: a receiver
    // on the GUI thread gets it queued; one connected directly acts before the next record.
    void progressed(qsizetype written, qsizetype total);
    // The save has ended: Cancelled() tells a cancelled one from a failed one.
    void finished(pellora::Status saved);

private:
    QString path_;
    std::optional<exporting::ExportStyle> style_;
    std::shared_ptr<Records> records_;
    std::vector<std::size_t> numbers_;
    qsizetype total_;
    std::shared_ptr<std::atomic<bool>> cancelled_;
    QThread* thread_ = nullptr;
};

// The reason a cancelled save ends with.
const char* saveCancelledReason();

// Gives the memory of freed records back to the system (a no-op where the C library keeps
// no such pool).
void returnFreedMemory();

}  // namespace pellora::app
