// SPDX-License-Identifier: MIT
// What an importer is handed for one input beside the input itself: the sink its records go
// to, the input's name, the options of its format and the progress to tell; and what it
// hands back beside its records, the counts of what it left out.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>

#include "import/format_options.h"
#include "import/read_progress.h"
#include "import/session_sink.h"
#include "platform/result.h"

namespace pellora::import {

// What an import counts for the shell to tell the user of.
struct ImportCounts {
    std::size_t linksLeftOut = 0;  // links no tab can open (record/openable_links.h)
};

// Whether an input was imported, and what the import counted on the way (also when it
// failed: what it delivered before stays delivered).
struct ImportResult {
    Status status;
    ImportCounts counts;
    explicit operator bool() const { return status.ok(); }
};

struct ImportContext {
    SessionSink& sink;
    // For sessions named after their input: the file name without its extension, or
    // "standard input".
    std::string_view inputName;
    const FormatOptions& options = kNoFormatOptions;
    ReadProgress progress{};
    ImportCounts counts{};
};

// Runs one importer on an input named `name`, as the dispatcher hands an input over: for a
// caller that knows the input's shape.
template <class Importer, class Input>
ImportResult importNamed(Importer importer, Input&& input, std::string_view name, SessionSink& sink,
                         const FormatOptions& options = kNoFormatOptions) {
    ImportContext context{sink, name, options};
    Status status = importer(std::forward<Input>(input), context);
    return {std::move(status), context.counts};
}

}  // namespace pellora::import
