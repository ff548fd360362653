// SPDX-License-Identifier: MIT
#include "app/export_save.h"

#include <QThread>

#include <algorithm>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/local_path.h"
#include "export/export_writer.h"
#include "platform/atomic_write.h"

namespace pellora::app {
const char* saveCancelledReason() { return "the save was cancelled"; }

void returnFreedMemory() {
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

ExportSave::ExportSave(QString path, std::optional<exporting::ExportStyle> style, Records records,
                       std::vector<std::size_t> numbers, QObject* parent)
    : QObject(parent),
      path_(std::move(path)),
      style_(style),
      records_(std::make_shared<Records>(std::move(records))),
      numbers_(std::move(numbers)),
      total_(static_cast<qsizetype>(records_->size())),
      cancelled_(std::make_shared<std::atomic<bool>>(false)) {}

ExportSave::~ExportSave() {
    if (!thread_) return;
    cancel();
    thread_->wait();
    delete thread_;
}

void ExportSave::start() {
    if (thread_) return;
    auto outcome = std::make_shared<Status>();
    thread_ = QThread::create([this, outcome, records = records_, numbers = std::move(numbers_), cancelled = cancelled_,
                               style = style_, target = toFileSystemPath(path_)] {
        Result<AtomicFileWriter> file = AtomicFileWriter::create(target);
        Status written = file ? Status() : Status(file.error());
        const qsizetype total = static_cast<qsizetype>(records->size());
        const qsizetype step = std::max<qsizetype>(1, total / kProgressSteps);
        if (written) {
            exporting::ExportWriter writer(exporting::styleWriter(style), [&file](std::string_view piece) { return file.value().write(piece); });
            for (qsizetype i = 0; i < total && !cancelled->load(std::memory_order_relaxed); ++i) {
                const auto at = static_cast<std::size_t>(i);
                if (at < numbers.size())
                    writer.append((*records)[at], numbers[at]);
                else
                    writer.append((*records)[at]);
                if ((i + 1) % step == 0) emit progressed(i + 1, total);
            }
            // Cancelled: the writer is dropped uncommitted, and its scratch file with it.
            written = cancelled->load() ? Status(Error{saveCancelledReason(), ErrorKind::OutputFailed}) : writer.finish();
            if (written) written = file.value().commit();
        }
        *records = {};
        returnFreedMemory();
        *outcome = std::move(written);
    });
    thread_->setObjectName(QStringLiteral("export save"));
    connect(thread_, &QThread::finished, this, [this, outcome] { emit finished(*outcome); });
    thread_->start();
}

}  // namespace pellora::app
