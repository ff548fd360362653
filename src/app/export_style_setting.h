// SPDX-License-Identifier: MIT
// The export style as the user stored it: QSettings key "exportStyle", an integer, read
// afresh every time; a missing key reads as 0. Every read and write of it is here.
#pragma once

#include <QString>

#include "formats/export_styles.h"

namespace pellora::app {

inline const QString kExportStyleKey = QStringLiteral("exportStyle");

// The stored integer; 0 when nothing is stored.
int storedExportStyle();
// Stores the style, and writes the settings out at once.
void storeExportStyle(exporting::ExportStyle style);
// Stores the default style when nothing is stored yet.
void storeDefaultExportStyleIfUnset();

}  // namespace pellora::app
