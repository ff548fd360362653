// SPDX-License-Identifier: MIT
// The files the app accepts: the extensions that the table of input shapes claims, and the
// texts that name them to the user.
#pragma once

#include <QString>
#include <QStringList>

namespace pellora::app {

// Lower case, without the dot, in the table's order.
QStringList acceptedFileExtensions();

// Whole file names accepted whatever their extension, as wildcard patterns
// ("upgrade.jsonlz4-*"), in the table's order.
QStringList acceptedFileNamePatterns();

// ".txt, .json, .plist"
QString acceptedExtensionsListed();
// "Drop .txt, .json or .plist files here, or click (Ctrl+O)": the drop area's hint.
QString dropAreaHint();
// "Pellora sessions (*.txt *.json *.plist upgrade.jsonlz4-*)": the open dialog's filter.
QString openDialogFilter();
// "only .txt, .json and .plist files can be imported": why a file of another extension is
// refused.
QString refusedExtensionReason();
// "Nothing imported: only .txt, .json and .plist files can be imported": the status line
// after a drop (or a command line) that held files of other extensions.
QString refusedFilesMessage();
// The files' names without their folders, "a.exe, b.png": the detail under that message.
QString fileNamesListed(const QStringList& paths);

}  // namespace pellora::app
