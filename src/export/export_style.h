// SPDX-License-Identifier: MIT
#pragma once

namespace pellora::exporting {

// The stored export style. Any other stored integer is tolerated: imports deliver to
// `sessions` and the export text is empty.
enum ExportStyle : int {
    kPelloraStyle = 0,   // compact JSON array of the records, as Pellora re-imports it
    kReadableJson = 1,   // pretty JSON, keys sorted, windows nested as real JSON
    kTextStyle = 2,      // tab addresses between separator lines
};

}  // namespace pellora::exporting
