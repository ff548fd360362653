// SPDX-License-Identifier: MIT
// Lets GoogleTest show JSON values as compact JSON text in failure messages.
#pragma once

#include <ostream>

#include "platform/json_value.h"
#include "platform/json_writer.h"

namespace pellora::json {

inline void PrintTo(const Value& value, std::ostream* out) { *out << writeCompact(value); }

}  // namespace pellora::json
