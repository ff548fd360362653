// SPDX-License-Identifier: MIT
// The steps that write one export style. Each style's module defines one StyleWriter and
// the style table (formats/export_styles.h) points at it; the export writer begins a fresh
// set of steps for every export and runs them in order: start once, record for every
// record, finish once, then seals the whole text when the style has a seal. What a style
// keeps across the records of one export lives in its own steps object, typed as it needs.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "platform/json_value.h"
#include "platform/result.h"
#include "record/window_outline.h"

namespace pellora::exporting {

// One export being written, as a style's steps see it.
struct StyleRun {
    std::string& out;                      // the text not yet handed on; steps append to it
    record::WindowOutlineReader& outline;  // for the styles that walk a record's windows
    std::size_t number = 0;                // the record's place in the export, from 1; at finish, the records written
    // The record's number in the drop, from 1, the sessions that the shell's filter left out
    // counted: a session without a name is called by it ("Session N"), as the shell lists it.
    std::size_t session = 0;
    // Hands `out` on when it has grown past a piece; none when the whole text is kept. For a
    // step writing one large record, so that the record's text is not held whole as well.
    std::function<void()> handOnWhenFull{};
};

// The steps of one export in one style.
class StyleSteps {
public:
    virtual ~StyleSteps() = default;
    virtual void start(StyleRun&) {}
    virtual void record(StyleRun& run, const json::Value& record) = 0;
    virtual void finish(StyleRun&) {}
};

struct StyleWriter {
    // Fresh steps for one export.
    std::unique_ptr<StyleSteps> (*begin)();
    // What the records will take in all, when the whole text is kept (a render to a string):
    // reserved ahead so that a large export is not copied as it grows. Null when unknown.
    std::size_t (*sizeAhead)(std::span<const json::Value> records) = nullptr;
    // For a style whose bytes can be made only from the whole text (a compressed file):
    // turns the finished text into the bytes written, or fails and leaves it. Such an
    // export is kept whole until finish, and handed on in one piece. Null for text styles.
    Status (*seal)(std::string& text) = nullptr;
};

// StyleWriter::begin for a style whose steps are the class Steps.
template <class Steps>
std::unique_ptr<StyleSteps> beginSteps() {
    return std::make_unique<Steps>();
}

// A step that writes nothing.
inline void writesNothing(StyleRun&) {}

// The steps of a style that keeps nothing across records: three functions.
template <void (*Start)(StyleRun&), void (*Record)(StyleRun&, const json::Value&), void (*Finish)(StyleRun&)>
class StatelessSteps final : public StyleSteps {
public:
    void start(StyleRun& run) override { Start(run); }
    void record(StyleRun& run, const json::Value& record) override { Record(run, record); }
    void finish(StyleRun& run) override { Finish(run); }
};

}  // namespace pellora::exporting
