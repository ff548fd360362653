// SPDX-License-Identifier: MIT
// The files of one drop, imported off the GUI thread. One thread per drop reads the
// files one at a time, each only when asked (so that the controller can show a failed
// file's alert before the next file is read), and hands the records over in batches
// through queued signals; the core is not shared between threads. Cancelling stops the
// handing over at once; a file being read is finished in the background and let go.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <vector>

#include "app/export_summary.h"
#include "import/session_sink.h"
#include "platform/result.h"

class QThread;

namespace pellora::app {

// Records of one file, in file order, with what they hold.
struct RecordBatch {
    std::vector<import::SessionRecord> records;
    // Each record's number in the drop, the sessions left out counted: an export calls an
    // unnamed session by it ("Session N"), as pellora-convert does.
    std::vector<std::size_t> numbers;
    ExportSummary summary;
};
// Shared so that a queued signal can carry it without a copy of the records.
using RecordBatchHandle = std::shared_ptr<RecordBatch>;

class DropImport final : public QObject {
    Q_OBJECT

public:
    // `leaveOutDuplicates`: tabs whose address came before in the drop are left out (and the
    // windows and sessions this empties), as pellora-convert --dedupe does.
    DropImport(QStringList paths, bool leaveOutDuplicates, QObject* parent = nullptr);
    // Waits for the file being read, if any: delete it once finished() came, or at exit.
    ~DropImport() override;

    const QStringList& paths() const { return paths_; }
    // The size of each file when the drop began (0 for a file that was not there).
    const std::vector<qint64>& sizes() const { return sizes_; }
    qint64 totalBytes() const { return totalBytes_; }

    // Reads file `index`: recordsRead for its records, then fileImported with the
    // dispatcher's status (its error's kind tells a refused file from an unreadable one).
    void readFile(qsizetype index);
    // No record or outcome is handed over any more; the thread ends after the file being
    // read, and then finished() comes.
    void cancel();
    bool cancelled() const { return cancelled_->load(); }
    // False once the thread has ended (after cancel()).
    bool running() const;

signals:
    void recordsRead(pellora::app::RecordBatchHandle batch);
    void fileImported(qsizetype index, pellora::Status imported);
    // File `index` is read up to `bytesRead` (every MiB or so, for the shapes that tell).
    void fileProgress(qsizetype index, qint64 bytesRead);
    // The thread has ended (after cancel()).
    void finished();
    // For the worker only.
    void readRequested(qsizetype index, const QString& path);

private:
    QStringList paths_;
    std::vector<qint64> sizes_;
    qint64 totalBytes_ = 0;
    std::shared_ptr<std::atomic<bool>> cancelled_;
    QThread* thread_;
};

}  // namespace pellora::app
