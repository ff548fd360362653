// SPDX-License-Identifier: MIT
// The text the JSON reader keeps of a number, the same whichever parser read it. Not for
// use outside the JSON reader.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/json_value.h"

namespace pellora::json::detail {

// A double in its shortest form; zero keeps its sign and a fraction ("-0.0", "0.0").
std::string formatDouble(double d);

// The number of On-Demand's raw token (white space may follow it), written as the DOM
// path writes it; nullopt when the token is not a JSON number.
std::optional<Number> numberFromToken(std::string_view rawToken);

}  // namespace pellora::json::detail
