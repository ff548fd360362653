// SPDX-License-Identifier: MIT
#include "import/data_url_backup_importer.h"

namespace pellora::import {

Status importDataUrlBackup(std::string_view, SessionSink&) { return Error{"not supported yet"}; }

}  // namespace pellora::import
