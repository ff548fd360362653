// SPDX-License-Identifier: MIT
// The extension's property list (XML or binary): the first root key that contains the
// extension's bundle identifier holds the extension's entry, whose "sessionData" is the
// session index as stored JSON text.
#pragma once

#include <filesystem>

#include "import/session_sink.h"
#include "platform/result.h"

namespace pellora::import {

Status importPropertyList(const std::filesystem::path& path, SessionSink& sink);

}  // namespace pellora::import
