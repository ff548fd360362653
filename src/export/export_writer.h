// SPDX-License-Identifier: MIT
// Writing the export text of one drop, a record at a time, in the style the shell chose.
// Where the text goes (a file, standard output) is the shell's business.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "export/style_writer.h"
#include "platform/json_value.h"
#include "platform/result.h"
#include "record/window_outline.h"

namespace pellora::exporting {

// Takes the export a piece at a time; a failure stops the writing and is passed on.
using ExportPieceWriter = std::function<Status(std::string_view piece)>;

// Renders an export as its records arrive, through its style's steps (style_writer.h),
// handing the text to `write` in pieces of about 64 KiB, so that an export on its way to a
// file or a pipe is never held whole. finish() closes the text; all the pieces together are
// what renderExportText gives for all the records at once. No style (null: a stored value
// that no style has) writes the empty text. A style with a seal (style_writer.h) is the exception:
// its text is kept whole and its sealed bytes are handed on in one piece at finish.
class ExportWriter {
public:
    ExportWriter(const StyleWriter* style, ExportPieceWriter write);

    // `session` is the record's number in the drop (StyleRun::session); without it, its place
    // in the export, which is the same when no session of the drop was left out.
    void append(const json::Value& record, std::size_t session);
    void append(const json::Value& record);
    void appendAll(std::span<const json::Value> records);
    // Closes the text, seals it, and hands on the rest; gives the first failed write or
    // seal, if any (after it nothing more was rendered).
    Status finish();

private:
    friend std::string renderExportText(const StyleWriter*, std::span<const json::Value>);
    explicit ExportWriter(const StyleWriter* style);  // the whole text stays in the buffer
    void start();
    void handOnWhenFull();
    void handOn();

    const StyleWriter* style_;  // none for no style
    std::unique_ptr<StyleSteps> steps_;
    ExportPieceWriter write_;
    bool inPieces_ = false;     // handed on as it grows: a write to go to, and no seal
    std::string buffer_;
    record::WindowOutlineReader outline_;
    StyleRun run_;
    bool started_ = false;
    Status status_;
};

// The whole export text of these records; empty when its seal fails.
std::string renderExportText(const StyleWriter* style, std::span<const json::Value> records);

}  // namespace pellora::exporting
