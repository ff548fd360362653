// SPDX-License-Identifier: MIT
// Rendering the export text of one drop. Saving it is the shell's business.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "export/export_style.h"
#include "platform/json_value.h"
#include "platform/json_window_outline.h"
#include "platform/result.h"

namespace pellora::exporting {

// Pellora: the records as one compact JSON array, each record as it is.
// Readable JSON: the records pretty-printed, keys sorted at every level; a "windows" text
//          that holds a JSON array is nested as that array; every "/" is written plain.
// Text: the text lines joined with line feeds (none after the last).
// Bookmarks, Markdown, links, CSV: see their own headers; the records are rendered in order.
// No style (a stored value that no style has): the empty text.
std::string renderExportText(std::optional<ExportStyle> style, std::span<const json::Value> sessions,
                             std::span<const std::string> sessionsURLS);

std::string renderPelloraStyle(std::span<const json::Value> sessions);
std::string renderReadableJson(std::span<const json::Value> sessions);
std::string renderTextStyle(std::span<const std::string> sessionsURLS);

// Takes the export a piece at a time; a failure stops the rendering and is passed on.
using ExportPieceWriter = std::function<Status(std::string_view piece)>;

// Renders an export as its records (or, in the text style, its lines) arrive, handing the
// text to `write` in pieces of about 64 KiB, so that an export on its way to a file
// or a pipe is never held whole. finish() closes the text; all the pieces together are
// what renderExportText gives for all the records at once.
class ExportWriter {
public:
    ExportWriter(std::optional<ExportStyle> style, ExportPieceWriter write);

    // Renders the lines in the text style and the records in every other; the other is ignored.
    void append(std::span<const json::Value> sessions, std::span<const std::string> sessionsURLS);
    // Closes the text and hands on the rest; gives the first failed write, if any (after
    // it nothing more was rendered).
    Status finish();

private:
    friend std::string renderExportText(std::optional<ExportStyle>, std::span<const json::Value>,
                                        std::span<const std::string>);
    explicit ExportWriter(std::optional<ExportStyle> style);  // the whole text stays in the buffer
    void appendRecords(std::span<const json::Value> sessions);
    void appendRecord(const json::Value& record);
    void appendLines(std::span<const std::string> lines);
    void start();
    void handOnWhenFull();
    void handOn();

    std::optional<ExportStyle> style_;
    ExportPieceWriter write_;
    std::string buffer_;
    json::WindowOutlineReader outline_;  // for the styles that walk the windows
    std::size_t count_ = 0;    // records, or lines in the text style, rendered so far
    std::size_t groups_ = 0;   // the links style's groups so far
    bool started_ = false;
    Status status_;
};

}  // namespace pellora::exporting
