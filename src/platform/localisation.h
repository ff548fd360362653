// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace pellora {

// The translation of an English key. The core ships no translations, so the key itself
// comes back; the app translates its own texts with Qt.
std::string localized(std::string_view key);

}  // namespace pellora
