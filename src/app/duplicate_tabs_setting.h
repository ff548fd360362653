// SPDX-License-Identifier: MIT
// "Leave out duplicate tabs": a preference of its own (QSettings key
// "leaveOutDuplicateTabs", a boolean, off when missing), read when a drop starts.
#pragma once

#include <QString>

namespace pellora::app {

inline const QString kLeaveOutDuplicateTabsKey = QStringLiteral("leaveOutDuplicateTabs");

bool storedLeaveOutDuplicateTabs();
void storeLeaveOutDuplicateTabs(bool leaveOut);

}  // namespace pellora::app
