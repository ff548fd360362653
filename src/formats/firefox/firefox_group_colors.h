// SPDX-License-Identifier: MIT
// Tab group colours between Firefox's names and a record's (record/tab_groups.h). Firefox
// offers nine colours, the record's nine by the same names but for "gray", which the record
// spells "grey". Firefox takes any text as a colour and keeps it, but shows only its nine.
#pragma once

#include <cstddef>
#include <string_view>

namespace pellora {

// Firefox's colours in the order its menu offers them: the cycle given to groups that have none.
inline constexpr std::string_view kFirefoxGroupColors[] = {"blue", "purple", "cyan",  "orange", "yellow",
                                                           "pink", "green",  "gray", "red"};

// The record's name of a colour Firefox wrote; empty for a text that is none of the nine.
std::string_view recordGroupColor(std::string_view firefoxColor);

// The colour Firefox is given for a record's: the same colour by Firefox's name, or, for an
// empty or unknown colour, the cycle's colour at `position` (from 0, wrapping around).
std::string_view firefoxGroupColor(std::string_view recordColor, std::size_t position);

}  // namespace pellora
