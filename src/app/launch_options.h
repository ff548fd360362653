// SPDX-License-Identifier: MIT
// The command line of pellora. --help and --version are answered before any window
// system is touched, so that they work without a display.
#pragma once

#include <QString>
#include <QStringList>

namespace pellora::app {

struct LaunchOptions {
    QStringList files;   // imported at start as one drop
    QString screenshot;  // empty: none
};

// Prints the help or the version and ends the process with status 0 when the arguments
// (the program's name first) ask for either; else returns. Needs a QCoreApplication only.
void answerHelpAndVersion(const QStringList& arguments);

// Reads the options from the arguments that remain once QApplication has taken the window
// system's own (-platform and the like). A usage error is printed and ends the process
// with status 1, as Qt's command line parser does.
LaunchOptions readLaunchOptions(const QStringList& arguments);

}  // namespace pellora::app
