// SPDX-License-Identifier: MIT
// The command line of pellora. It is read twice: once before any window system is touched,
// to answer --help, --version and mistakes without a display, and once after QApplication
// has taken the window system's own options (-platform, -style, -stylesheet, -reverse, ...).
#pragma once

#include <QString>
#include <QStringList>

namespace pellora::app {

struct LaunchOptions {
    QStringList files;   // imported at start as one drop
    QString screenshot;  // empty: none
};

// Prints the help or the version and ends the process with status 0 when the arguments
// (the program's name first) ask for either; prints the mistake and ends it with status 1
// when they hold an option that neither pellora nor Qt knows, or lack an option's value.
// Else returns. Needs a QCoreApplication only.
void answerWithoutDisplay(const QStringList& arguments);

// Reads the options. Qt's own options are known (and left to QApplication): a word with
// one dash is a long option, never a bundle of letters ("-reverse" is not "-r -e -v ...").
// A usage error is printed and ends the process with status 1.
LaunchOptions readLaunchOptions(const QStringList& arguments);

}  // namespace pellora::app
