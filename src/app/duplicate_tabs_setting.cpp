// SPDX-License-Identifier: MIT
#include "app/duplicate_tabs_setting.h"

#include <QSettings>

namespace pellora::app {

bool storedLeaveOutDuplicateTabs() { return QSettings().value(kLeaveOutDuplicateTabsKey, false).toBool(); }

void storeLeaveOutDuplicateTabs(bool leaveOut) {
    QSettings settings;
    settings.setValue(kLeaveOutDuplicateTabsKey, leaveOut);
    settings.sync();
}

}  // namespace pellora::app
