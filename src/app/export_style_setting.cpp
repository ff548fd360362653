// SPDX-License-Identifier: MIT
#include "app/export_style_setting.h"

#include <QSettings>

namespace pellora::app {

int storedExportStyle() {
    const QSettings settings;
    return settings.value(kExportStyleKey, 0).toInt();
}

}  // namespace pellora::app
