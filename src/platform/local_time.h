// SPDX-License-Identifier: MIT
#pragma once

#include <ctime>
#include <string>

namespace pellora {

// The moment as local time in the process's time zone, "yyyy/MM/dd HH:mm:ss"
// (Gregorian calendar, ASCII digits, 24-hour clock).
std::string formatLocalDateTime(std::time_t moment);
std::string formatLocalDateTimeNow();

// The moment as local time to the minute, "yyyy-MM-dd HH:mm": a short stamp for a name.
std::string formatLocalMinute(std::time_t moment);

}  // namespace pellora
