// SPDX-License-Identifier: MIT
// Shows a file in the desktop's file manager, selected in its folder, through the
// freedesktop FileManager1 service on D-Bus. Where no file manager answers, the folder
// (never the file, which a desktop may hand to a web browser) is opened instead.
#pragma once

#include <QDBusConnection>
#include <QString>

class QObject;

namespace pellora::ui {

// Asks `bus` for org.freedesktop.FileManager1.ShowItems with the file; the answer comes
// later, and on an error (no such service, no bus) the file's folder is opened with
// QDesktopServices. `context` ends the wait when it goes.
void showInFileManager(const QString& file, QObject* context,
                       const QDBusConnection& bus = QDBusConnection::sessionBus());

}  // namespace pellora::ui
