// SPDX-License-Identifier: MIT
// The export style as the user stored it: QSettings key "exportStyle", an integer.
// Read afresh every time; a missing key reads as 0.
#pragma once

#include <QString>

#include "import/session_sink.h"

namespace pellora::app {

inline const QString kExportStyleKey = QStringLiteral("exportStyle");

class StoredExportStyle final : public import::ExportStylePreference {
public:
    int exportStyle() const override;
};

}  // namespace pellora::app
