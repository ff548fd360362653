// SPDX-License-Identifier: MIT
// Writing a file so that it is never seen half written.
#pragma once

#include <filesystem>
#include <string_view>

#include "platform/result.h"

namespace pellora {

// Writes `bytes` to a temporary file created exclusively (unpredictable name) in the
// target's folder, flushes it to disk and renames it over the target. On failure the
// target keeps its old bytes and the temporary file is removed; the reason carries the
// system's description. A new file gets the usual mode (0666 less the umask); a
// replaced file keeps its mode.
Status writeFileAtomically(const std::filesystem::path& target, std::string_view bytes);

}  // namespace pellora
