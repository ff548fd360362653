// SPDX-License-Identifier: MIT
// A file name as Qt holds it, in the bytes the file system knows it by, for the core's
// file functions.
#pragma once

#include <QFile>
#include <QString>

#include <filesystem>

namespace pellora::app {

inline std::filesystem::path toFileSystemPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

}  // namespace pellora::app
