// SPDX-License-Identifier: MIT
#include "platform/json_numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace pellora::json::detail {
namespace {

// RFC 8259: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
bool isJsonNumber(std::string_view s) {
    std::size_t i = 0;
    auto digits = [&] {
        std::size_t start = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        return i > start;
    };
    if (i < s.size() && s[i] == '-') ++i;
    if (i < s.size() && s[i] == '0') ++i;
    else if (!digits()) return false;
    if (i < s.size() && s[i] == '.') {
        ++i;
        if (!digits()) return false;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        if (!digits()) return false;
    }
    return i == s.size();
}

std::string_view trimRight(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// For a valid number too far from 1 for a double: whether it is too small (rather than
// too large), from the place of its first significant digit and its exponent.
bool isBelowDoubleRange(std::string_view token) {
    std::size_t i = token.starts_with('-') ? 1 : 0;
    long long place = 0;  // power of ten of the first significant digit
    bool found = false;
    long long integerDigits = 0;
    for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i, ++integerDigits) {
        if (!found && token[i] != '0') {
            found = true;
            place = -integerDigits;
        }
    }
    if (found) place += integerDigits - 1;
    if (i < token.size() && token[i] == '.') {
        long long k = 0;
        for (++i; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i, ++k)
            if (!found && token[i] != '0') {
                found = true;
                place = -(k + 1);
            }
    }
    long long exponent = 0;
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        const bool negative = i < token.size() && token[i] == '-';
        if (i < token.size() && (token[i] == '-' || token[i] == '+')) ++i;
        for (; i < token.size(); ++i) exponent = std::min(exponent * 10 + (token[i] - '0'), 1'000'000'000LL);
        if (negative) exponent = -exponent;
    }
    return place + exponent < 0;
}

// A number as the DOM path writes it, so that both paths give one form: integers of 64
// bits in decimal, doubles in their shortest form (a value below the double range is the
// zero the DOM parser makes of it); only what the DOM parser refuses (integers beyond 64
// bits, values beyond the double range) keeps its own text.
std::string canonicalNumber(std::string_view token) {
    const char* first = token.data();
    const char* last = first + token.size();
    if (token.find_first_of(".eE") == std::string_view::npos) {
        std::int64_t i = 0;
        if (auto [end, ec] = std::from_chars(first, last, i); ec == std::errc() && end == last)
            return std::to_string(i);
        std::uint64_t u = 0;
        if (auto [end, ec] = std::from_chars(first, last, u); ec == std::errc() && end == last)
            return std::to_string(u);
        return std::string(token);
    }
    double d = 0;
    const auto [end, ec] = std::from_chars(first, last, d);
    if (ec == std::errc() && end == last) return formatDouble(d);
    if (ec == std::errc::result_out_of_range && isBelowDoubleRange(token))
        return token.starts_with('-') ? "-0.0" : "0.0";
    return std::string(token);
}

}  // namespace

// Zero keeps its sign and a fraction, so that it reads back as the same double: "-0"
// would read back as the integer 0.
std::string formatDouble(double d) {
    if (d == 0.0) return std::signbit(d) ? "-0.0" : "0.0";
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, d);
    return std::string(buffer, end);
}

std::optional<Number> numberFromToken(std::string_view rawToken) {
    const std::string_view token = trimRight(rawToken);
    if (!isJsonNumber(token)) return std::nullopt;
    return Number{canonicalNumber(token)};
}

}  // namespace pellora::json::detail
