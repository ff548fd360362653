// SPDX-License-Identifier: MIT
#include "platform/moments.h"

#include <cmath>

namespace pellora {
namespace {

constexpr double kEndOfYear9999 = 253402300800.0;  // seconds since 1970

std::optional<std::time_t> inRange(double seconds) {
    if (!(seconds >= 0 && seconds < kEndOfYear9999)) return std::nullopt;
    return static_cast<std::time_t>(seconds);
}

// `count` digits at `at`, as a number.
bool digitsAt(std::string_view text, std::size_t at, std::size_t count, int& out) {
    if (at + count > text.size()) return false;
    out = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

// The time of day after the date, from `at` ("13:13", "13:13:37", "13:13:37.000"), into
// `day`; where the zone starts, or nothing.
std::optional<std::size_t> timeOfDay(std::string_view text, std::size_t at, std::tm& day) {
    if (!digitsAt(text, at, 2, day.tm_hour) || at + 2 >= text.size() || text[at + 2] != ':' ||
        !digitsAt(text, at + 3, 2, day.tm_min))
        return std::nullopt;
    at += 5;
    if (at < text.size() && text[at] == ':') {
        if (!digitsAt(text, at + 1, 2, day.tm_sec)) return std::nullopt;
        at += 3;
        if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
            const std::size_t first = ++at;
            while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
            if (at == first) return std::nullopt;
        }
    }
    if (day.tm_hour > 23 || day.tm_min > 59 || day.tm_sec > 60) return std::nullopt;
    return at;
}

// The zone's offset east of UTC in seconds ("Z", "+02:00", "-0530"); nothing for anything else.
std::optional<long> zoneOffset(std::string_view zone) {
    if (zone == "Z" || zone == "z") return 0;
    if (zone.size() < 5 || (zone[0] != '+' && zone[0] != '-')) return std::nullopt;
    int hours = 0, minutes = 0;
    const std::size_t minutesAt = zone[3] == ':' ? 4 : 3;
    if (!digitsAt(zone, 1, 2, hours) || !digitsAt(zone, minutesAt, 2, minutes) || zone.size() != minutesAt + 2 ||
        hours > 23 || minutes > 59)
        return std::nullopt;
    const long offset = hours * 3600L + minutes * 60L;
    return zone[0] == '-' ? -offset : offset;
}

}  // namespace

std::optional<std::time_t> momentFromMilliseconds(double milliseconds) {
    return inRange(std::floor(milliseconds / 1000));
}

std::optional<std::time_t> momentFromIsoText(std::string_view text) {
    std::tm day{};
    int year = 0, month = 0;
    if (!digitsAt(text, 0, 4, year) || text.size() < 10 || text[4] != '-' || !digitsAt(text, 5, 2, month) ||
        text[7] != '-' || !digitsAt(text, 8, 2, day.tm_mday) || month < 1 || month > 12 || day.tm_mday < 1 ||
        day.tm_mday > 31)
        return std::nullopt;
    day.tm_year = year - 1900;
    day.tm_mon = month - 1;
    if (text.size() == 10) return inRange(static_cast<double>(timegm(&day)));
    if (text[10] != 'T' && text[10] != 't' && text[10] != ' ') return std::nullopt;
    const std::optional<std::size_t> zoneAt = timeOfDay(text, 11, day);
    if (!zoneAt) return std::nullopt;
    if (*zoneAt == text.size()) {
        day.tm_isdst = -1;
        return inRange(static_cast<double>(std::mktime(&day)));
    }
    const std::optional<long> offset = zoneOffset(text.substr(*zoneAt));
    if (!offset) return std::nullopt;
    return inRange(static_cast<double>(timegm(&day)) - static_cast<double>(*offset));
}

}  // namespace pellora
