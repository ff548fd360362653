// SPDX-License-Identifier: MIT
// Text compared without regard to letter case, by Unicode's full case folding (ICU), so that
// "STRASSE" finds "Straße" and "ΟΔΥΣΣΕΥΣ" finds "Οδυσσευς", not by ASCII rules only.
#pragma once

#include <string>
#include <string_view>

namespace pellora {

// The case-folded form of UTF-8 text, as UTF-8.
std::string foldCase(std::string_view utf8);

}  // namespace pellora
