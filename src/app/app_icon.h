// SPDX-License-Identifier: MIT
// The application's icon, painted with the window's own gradient and emblem (the
// installed SVG shows the same picture to the desktop).
#pragma once

#include <QIcon>

namespace pellora::app {

QIcon applicationIcon();

}  // namespace pellora::app
