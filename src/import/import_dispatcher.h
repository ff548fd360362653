// SPDX-License-Identifier: MIT
// Importing one dropped file: its shape is looked for in the table of input shapes
// (input_shapes.h says how), and every session in it is delivered to the sink. A failing
// file keeps what it delivered before it failed: there is no rollback. A file not in a
// shape we read is Refused; one that cannot be read at all is NotFound or Unreadable, with
// the system's description for a reason.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "import/input_shapes.h"
#include "import/session_sink.h"

namespace pellora::import {

// Whether the input has a name of its own that may tell its shape. Standard input has none:
// it is copied to a file whose name says nothing.
enum class Naming { Named, Unnamed };

// A file, told by its name and then its content.
Status importFile(const std::filesystem::path& path, SessionSink& sink);
// Any input, over any table of shapes.
Status importFile(const std::filesystem::path& path, Naming naming, SessionSink& sink,
                  std::span<const InputShape> shapes = kInputShapes);

// The name that sessions named after their input take: the file name without its extension,
// or "standard input".
std::string inputName(const std::filesystem::path& path, Naming naming);

// The three steps of the search, each giving the shape it finds or null.
// 1. The row whose extension decides and is the file's extension, exactly.
const InputShape* shapeByName(const std::filesystem::path& path, std::span<const InputShape> shapes = kInputShapes);
// 2. The first row read from bytes that recognises the first bytes.
const InputShape* shapeByFirstBytes(std::string_view firstBytes, Naming naming,
                                    std::span<const InputShape> shapes = kInputShapes);
// 3. The first row read as text that recognises the text.
const InputShape* shapeByText(std::string_view text, Naming naming, std::span<const InputShape> shapes = kInputShapes);

}  // namespace pellora::import
