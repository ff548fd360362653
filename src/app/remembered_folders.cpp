// SPDX-License-Identifier: MIT
#include "app/remembered_folders.h"

#include <QFileInfo>
#include <QSettings>

#include "app/save_dialog.h"

namespace pellora::app {

QString rememberedFolder(const QString& key) {
    const QString stored = QSettings().value(key).toString();
    if (!stored.isEmpty() && QFileInfo(stored).isDir()) return stored;
    return exportStartFolder();
}

void rememberFolderOf(const QString& key, const QString& filePath) {
    QSettings settings;
    settings.setValue(key, QFileInfo(filePath).absolutePath());
    settings.sync();
}

}  // namespace pellora::app
