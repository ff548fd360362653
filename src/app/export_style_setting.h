// SPDX-License-Identifier: MIT
// The export style as the user stored it: QSettings key "exportStyle", an integer, read
// afresh every time; a missing key reads as 0.
#pragma once

#include <QString>

namespace pellora::app {

inline const QString kExportStyleKey = QStringLiteral("exportStyle");

int storedExportStyle();

}  // namespace pellora::app
