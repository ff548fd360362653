// SPDX-License-Identifier: MIT
#include "export/export_writer.h"

#include "platform/json_writer.h"

namespace pellora::exporting {
namespace {

constexpr std::size_t kPieceSize = std::size_t{1} << 16;

std::unique_ptr<StyleSteps> begin(const StyleWriter* style) { return style ? style->begin() : nullptr; }

}  // namespace

ExportWriter::ExportWriter(const StyleWriter* style, ExportPieceWriter write)
    : style_(style), steps_(begin(style)), write_(std::move(write)), inPieces_(write_ && style_ && !style_->seal),
      run_{buffer_, outline_} {
    if (inPieces_) run_.handOnWhenFull = [this] { handOnWhenFull(); };
}

ExportWriter::ExportWriter(const StyleWriter* style) : style_(style), steps_(begin(style)), run_{buffer_, outline_} {}

void ExportWriter::append(const json::Value& record, std::size_t session) {
    if (!status_ || !steps_) return;
    start();
    ++run_.number;
    run_.session = session;
    steps_->record(run_, record);
    handOnWhenFull();
}

void ExportWriter::append(const json::Value& record) { append(record, run_.number + 1); }

void ExportWriter::appendAll(std::span<const json::Value> records) {
    if (!status_ || !steps_) return;
    if (!inPieces_ && style_->sizeAhead)
        json::reserveOutput(buffer_, buffer_.size() + style_->sizeAhead(records));
    for (const json::Value& record : records) append(record);
}

void ExportWriter::start() {
    if (started_) return;
    started_ = true;
    steps_->start(run_);
}

Status ExportWriter::finish() {
    if (!status_ || !steps_) return status_;
    start();
    steps_->finish(run_);
    if (style_->seal) status_ = style_->seal(buffer_);
    if (!status_) buffer_.clear();
    if (write_ && !buffer_.empty()) handOn();
    return status_;
}

void ExportWriter::handOnWhenFull() {
    if (inPieces_ && buffer_.size() >= kPieceSize) handOn();
}

void ExportWriter::handOn() {
    if (status_) status_ = write_(buffer_);
    buffer_.clear();
}

std::string renderExportText(const StyleWriter* style, std::span<const json::Value> records) {
    ExportWriter writer(style);
    writer.appendAll(records);
    writer.finish();
    return std::move(writer.buffer_);
}

}  // namespace pellora::exporting
