// SPDX-License-Identifier: MIT
// The folders the open and save dialogs start in: where the user last took files from
// and last saved to, each under a settings key of its own.
#pragma once

#include <QString>

namespace pellora::app {

inline const QString kLastImportFolderKey = QStringLiteral("lastImportFolder");
inline const QString kLastSaveFolderKey = QStringLiteral("lastSaveFolder");

// The folder stored under `key` while it still exists; else the Desktop, or the home folder.
QString rememberedFolder(const QString& key);
// Stores the folder that holds `filePath` under `key`.
void rememberFolderOf(const QString& key, const QString& filePath);

}  // namespace pellora::app
