// SPDX-License-Identifier: MIT
// The readable JSON style: the records pretty-printed, keys sorted at every level; a
// "windows" text that holds a JSON array is nested as that array; every "/" is written plain.
#pragma once

#include "export/style_writer.h"

namespace pellora::exporting {

extern const StyleWriter kReadableJsonWriter;

}  // namespace pellora::exporting
