// SPDX-License-Identifier: MIT
#include "app/export_style_setting.h"

#include <QSettings>

namespace pellora::app {

int storedExportStyle() {
    const QSettings settings;
    return settings.value(kExportStyleKey, 0).toInt();
}

void storeExportStyle(exporting::ExportStyle style) {
    QSettings settings;
    settings.setValue(kExportStyleKey, exporting::storedValue(style));
    settings.sync();
}

void storeDefaultExportStyleIfUnset() {
    QSettings settings;
    if (settings.contains(kExportStyleKey)) return;
    settings.setValue(kExportStyleKey, exporting::storedValue(exporting::kDefaultExportStyle));
    settings.sync();
}

}  // namespace pellora::app
