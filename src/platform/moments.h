// SPDX-License-Identifier: MIT
// Moments as files write them, read into seconds since 1970 (UTC): milliseconds since 1970,
// as JavaScript's Date keeps them, and ISO 8601 texts, as its toISOString() writes them.
// Only moments from 1970 to the end of year 9999 are taken: anything else is no moment a
// tool wrote.
#pragma once

#include <ctime>
#include <optional>
#include <string_view>

namespace pellora {

std::optional<std::time_t> momentFromMilliseconds(double milliseconds);

// "2019-05-29T13:13:37.000Z", with or without fractions of a second, "Z" or an offset
// ("+02:00", "+0200"), a space for the "T"; without a zone it is local time, as JavaScript
// reads it. A date alone ("2019-05-29") is midnight UTC, as JavaScript reads that.
std::optional<std::time_t> momentFromIsoText(std::string_view text);

}  // namespace pellora
