// SPDX-License-Identifier: MIT
// The steps that write one export style. Each style's module defines one StyleWriter and
// the style table (export_style.h) points at it; the export writer runs the steps in order:
// start once, record for every record, finish once, then seal the whole text when the style
// has a seal.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>

#include "platform/json_value.h"
#include "platform/json_window_outline.h"
#include "platform/result.h"

namespace pellora::exporting {

// One export being written, as a style's steps see it.
struct StyleRun {
    std::string& out;                    // the text not yet handed on; steps append to it
    json::WindowOutlineReader& outline;  // for the styles that walk a record's windows
    std::size_t number = 0;              // the record's place in the export, from 1; at finish, the records written
    std::size_t carried = 0;             // a style's own count across records (the links style's groups)
    // Hands `out` on when it has grown past a piece; none when the whole text is kept. For a
    // step writing one large record, so that the record's text is not held whole as well.
    std::function<void()> handOnWhenFull{};
};

struct StyleWriter {
    void (*start)(StyleRun& run);
    void (*record)(StyleRun& run, const json::Value& record);
    void (*finish)(StyleRun& run);
    // What the records will take in all, when the whole text is kept (a render to a string):
    // reserved ahead so that a large export is not copied as it grows. Null when unknown.
    std::size_t (*sizeAhead)(std::span<const json::Value> records) = nullptr;
    // For a style whose bytes can be made only from the whole text (a compressed file):
    // turns the finished text into the bytes written, or fails and leaves it. Such an
    // export is kept whole until finish, and handed on in one piece. Null for text styles.
    Status (*seal)(std::string& text) = nullptr;
};

// A step that writes nothing.
inline void writesNothing(StyleRun&) {}

}  // namespace pellora::exporting
