// SPDX-License-Identifier: MIT
// JSON arrays of session records, as the Pellora style writes them and Pellora imports them
// again: each record is delivered unchanged, in file order.
#pragma once

#include "import/import_context.h"
#include "platform/result.h"
#include "platform/text_file.h"

namespace pellora::import {

// Delivers every record of the array, each of which must be a non-empty object with a
// "name"; the first that is not stops the file, keeping the records delivered before it.
// An array that is empty or holds anything but objects is refused as the sessions-document
// importer refuses arrays.
Status importNativeRecords(TextBuffer text, ImportContext& context);

}  // namespace pellora::import
