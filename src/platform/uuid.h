// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace pellora {

// A new random (version 4) UUID from the system's random source, 36 upper-case characters.
std::string makeRandomUuid();

}  // namespace pellora
