// SPDX-License-Identifier: MIT
#include "app/launch_options.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include "app/accepted_files.h"

namespace pellora::app {
namespace {

// The options that QGuiApplication and QApplication take from the command line, so that
// they are not mistaken for unknown ones; QApplication removes them before pellora reads.
constexpr const char* kQtOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin",   "qwindowgeometry", "geometry",
    "qwindowicon", "icon",            "qwindowtitle",  "title",    "session",         "display",
    "style",    "stylesheet",         "qmljsdebugger",
};
constexpr const char* kQtFlags[] = {"reverse", "widgetcount", "testability", "nograb", "dograb", "sync"};

QCommandLineOption screenshotOption() {
    return {QStringLiteral("screenshot"),
            QCoreApplication::translate("LaunchOptions", "Save a picture of the window to PATH and quit."),
            QStringLiteral("PATH")};
}

QCommandLineOption qtOption(const char* name, bool takesValue) {
    QCommandLineOption option(QString::fromLatin1(name));
    if (takesValue) option.setValueName(QStringLiteral("VALUE"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    return option;
}

void describeOptions(QCommandLineParser& parser) {
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QCoreApplication::translate(
        "LaunchOptions",
        "Converts saved Pellora browsing sessions. Drop session files\n"
        "(%1) on the window,\n"
        "or name them here: the FILEs are imported at start as one drop, exactly\n"
        "as if they had been dropped on the window (this is how \"Open With\" in a file\n"
        "manager hands files over).").arg(acceptedExtensionsListed()));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(screenshotOption());
    for (const char* name : kQtOptionsWithValue) parser.addOption(qtOption(name, true));
    for (const char* name : kQtFlags) parser.addOption(qtOption(name, false));
    parser.addPositionalArgument(
        QStringLiteral("FILE"),
        QCoreApplication::translate("LaunchOptions", "Session files to import at start, as one drop."),
        QStringLiteral("[FILE...]"));
}

}  // namespace

void answerWithoutDisplay(const QStringList& arguments) {
    QCommandLineParser parser;
    describeOptions(parser);
    // Answers --help and --version, and ends on a mistake, all before a display is needed.
    parser.process(arguments);
}

LaunchOptions readLaunchOptions(const QStringList& arguments) {
    QCommandLineParser parser;
    describeOptions(parser);
    parser.process(arguments);
    return {parser.positionalArguments(), parser.value(screenshotOption())};
}

}  // namespace pellora::app
