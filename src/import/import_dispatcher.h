// SPDX-License-Identifier: MIT
// Importing one input: its shape is looked for in a table of input shapes
// (formats/input_shapes.h says how, and formats/input_shapes.h's importFile walks that
// table), and every session in it is delivered to the sink. A failing input keeps what it
// delivered before it failed: there is no rollback. An input not in a shape we read is
// Refused; one that cannot be read at all is NotFound or Unreadable, with the system's
// description for a reason.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "import/format_options.h"
#include "import/import_context.h"
#include "import/input_shape.h"
#include "import/read_progress.h"
#include "import/session_sink.h"

namespace pellora::import {

// Whether the input has a name of its own that may tell its shape. Standard input has none:
// it is copied to a file whose name says nothing.
enum class Naming { Named, Unnamed };

// What the shell asks of one import besides the input and the sink.
struct ImportRequest {
    Naming naming = Naming::Named;
    const FormatOptions* options = nullptr;          // none: every format as by default
    const ReadProgress::Receiver* progress = nullptr;  // none: progress is told to nobody
    const InputShape* shape = nullptr;               // forced: this shape, whatever the input's name and content
};

// One input, over a table of shapes.
ImportResult importInput(const std::filesystem::path& path, SessionSink& sink, std::span<const InputShape> shapes,
                         const ImportRequest& request = {});

// The name that sessions named after their input take: the file name without its extension,
// or "standard input".
std::string inputName(const std::filesystem::path& path, Naming naming);

// The row of this key; null when none has it.
const InputShape* shapeByKey(std::string_view key, std::span<const InputShape> shapes);

// The three steps of the search, each giving the shape it finds or null. Content is one
// recognition for every input that no extension decides: a file of another name is told as
// standard input is.
// 1. The row whose extension decides and is the file's extension, exactly.
const InputShape* shapeByName(const std::filesystem::path& path, std::span<const InputShape> shapes);
// 2. The first row read from bytes that recognises the first bytes.
const InputShape* shapeByFirstBytes(std::string_view firstBytes, std::span<const InputShape> shapes);
// 3. The first row read as text that recognises the text.
const InputShape* shapeByText(std::string_view text, std::span<const InputShape> shapes);

}  // namespace pellora::import
