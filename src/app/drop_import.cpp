// SPDX-License-Identifier: MIT
#include "app/drop_import.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include "app/local_path.h"
#include "formats/input_shapes.h"
#include "select/session_filter.h"

namespace pellora::app {
namespace {

// A batch goes over when it is this large or this old, so that the GUI thread takes the
// records in small steps and shows progress, and the worker never holds many.
constexpr std::size_t kBatchRecords = 256;
constexpr qint64 kBatchMilliseconds = 100;

}  // namespace

// Lives on the drop's thread and imports one file per request, through one sink for the
// whole drop.
class FileImportWorker final : public QObject {
    Q_OBJECT

public:
    FileImportWorker(std::shared_ptr<std::atomic<bool>> cancelled, bool leaveOutDuplicates)
        : cancelled_(std::move(cancelled)),
          sink_([this](import::SessionRecord& record) { take(record); }),
          filter_(select::SessionChoice(), leaveOutDuplicates) {
        sink_.setFilter(filter_);
        progress_ = [this](std::size_t bytesRead) {
            if (!cancelled_->load(std::memory_order_relaxed)) emit fileProgress(index_, static_cast<qint64>(bytesRead));
        };
    }

    void importFile(qsizetype index, const QString& path) {
        if (cancelled_->load()) return;
        index_ = index;
        batch_ = std::make_shared<RecordBatch>();
        age_.start();
        const std::size_t duplicatesBefore = filter_.duplicatesLeftOut();
        const Status imported =
            import::importFile(toFileSystemPath(path), sink_, {import::Naming::Named, nullptr, &progress_}).status;
        if (cancelled_->load()) return;
        batch_->summary.duplicateTabsLeftOut += static_cast<qsizetype>(filter_.duplicatesLeftOut() - duplicatesBefore);
        if (!batch_->records.empty() || batch_->summary.duplicateTabsLeftOut > 0) emit recordsRead(std::move(batch_));
        emit fileImported(index, imported);
    }

signals:
    void recordsRead(pellora::app::RecordBatchHandle batch);
    void fileImported(qsizetype index, pellora::Status imported);
    void fileProgress(qsizetype index, qint64 bytesRead);

private:
    void take(import::SessionRecord& record) {
        if (!cancelled_->load(std::memory_order_relaxed)) {
            batch_->summary += summarizeRecord(record, outline_);
            batch_->records.push_back(std::move(record));
            batch_->numbers.push_back(sink_.delivered());
        }
        if (batch_->records.size() >= kBatchRecords || (!batch_->records.empty() && age_.elapsed() >= kBatchMilliseconds)) {
            emit recordsRead(std::exchange(batch_, std::make_shared<RecordBatch>()));
            age_.restart();
        }
    }

    std::shared_ptr<std::atomic<bool>> cancelled_;
    qsizetype index_ = 0;  // of the file being read
    import::SessionSink sink_;
    import::ReadProgress::Receiver progress_;
    RecordBatchHandle batch_;  // the records of the file being read, not yet handed over
    QElapsedTimer age_;        // since the batch began
    record::WindowOutlineReader outline_;  // for counting what arrives
    select::SessionFilter filter_;  // across the drop's files
};

DropImport::DropImport(QStringList paths, bool leaveOutDuplicates, QObject* parent)
    : QObject(parent),
      paths_(std::move(paths)),
      cancelled_(std::make_shared<std::atomic<bool>>(false)),
      thread_(new QThread) {
    for (const QString& path : paths_) {
        const QFileInfo file(path);
        sizes_.push_back(file.isFile() ? file.size() : 0);
        totalBytes_ += sizes_.back();
    }
    auto* worker = new FileImportWorker(cancelled_, leaveOutDuplicates);
    worker->moveToThread(thread_);
    connect(this, &DropImport::readRequested, worker, &FileImportWorker::importFile);
    // Queued both ways: the signals cross threads. A cancelled drop drops what is under way.
    connect(worker, &FileImportWorker::recordsRead, this, [this](const RecordBatchHandle& batch) {
        if (!cancelled()) emit recordsRead(batch);
    });
    connect(worker, &FileImportWorker::fileImported, this, [this](qsizetype index, const Status& imported) {
        if (!cancelled()) emit fileImported(index, imported);
    });
    connect(worker, &FileImportWorker::fileProgress, this, [this](qsizetype index, qint64 bytesRead) {
        if (!cancelled()) emit fileProgress(index, bytesRead);
    });
    connect(thread_, &QThread::finished, worker, &QObject::deleteLater);
    connect(thread_, &QThread::finished, this, &DropImport::finished);
    thread_->setObjectName(QStringLiteral("drop import"));
    thread_->start();
}

DropImport::~DropImport() {
    cancelled_->store(true);
    thread_->quit();
    thread_->wait();
    delete thread_;
}

void DropImport::readFile(qsizetype index) {
    if (cancelled() || index < 0 || index >= paths_.size()) return;
    emit readRequested(index, paths_[index]);
}

bool DropImport::running() const { return thread_->isRunning(); }

void DropImport::cancel() {
    cancelled_->store(true);
    thread_->quit();
}

}  // namespace pellora::app

#include "drop_import.moc"
