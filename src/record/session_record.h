// SPDX-License-Identifier: MIT
// The session record, what every reader gives and every style takes: a JSON object with at
// least "name"; built records hold exactly "name", "notes" and "windows" (the compact JSON
// text of the window records, which record_windows.h reads).
#pragma once

#include "platform/json_value.h"

namespace pellora::record {

using SessionRecord = json::Value;

}  // namespace pellora::record
