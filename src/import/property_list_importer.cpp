// SPDX-License-Identifier: MIT
#include "import/property_list_importer.h"

namespace pellora::import {

Status importPropertyList(const std::filesystem::path&, SessionSink&) { return Error{"not supported yet"}; }

}  // namespace pellora::import
