// SPDX-License-Identifier: MIT
#include "platform/localisation.h"

namespace pellora {

std::string localized(std::string_view key) { return std::string(key); }

}  // namespace pellora
