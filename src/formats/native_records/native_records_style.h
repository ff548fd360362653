// SPDX-License-Identifier: MIT
// The Pellora style: the records as one compact JSON array, each record as it is, which is
// what Pellora re-imports.
#pragma once

#include "export/style_writer.h"

namespace pellora::exporting {

extern const StyleWriter kPelloraRecordsWriter;

}  // namespace pellora::exporting
