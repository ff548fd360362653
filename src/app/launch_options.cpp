// SPDX-License-Identifier: MIT
#include "app/launch_options.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include "app/accepted_files.h"

namespace pellora::app {
namespace {

QCommandLineOption screenshotOption() {
    return {QStringLiteral("screenshot"),
            QCoreApplication::translate("LaunchOptions", "Save a picture of the window to PATH and quit."),
            QStringLiteral("PATH")};
}

void describeOptions(QCommandLineParser& parser) {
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
    parser.addPositionalArgument(
        QStringLiteral("FILE"),
        QCoreApplication::translate("LaunchOptions", "Session files to import at start, as one drop."),
        QStringLiteral("[FILE...]"));
}

}  // namespace

void answerHelpAndVersion(const QStringList& arguments) {
    QCommandLineParser parser;
    describeOptions(parser);
    const bool understood = parser.parse(arguments);
    const bool asked = parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all")) ||
                       parser.isSet(QStringLiteral("version"));
    if (!asked) return;
    // What else is on the line may be the window system's options, which only
    // QApplication knows: they do not stand in the way of an answer.
    if (understood) parser.process(arguments);
    if (parser.isSet(QStringLiteral("version"))) parser.showVersion();
    parser.showHelp(0);
}

LaunchOptions readLaunchOptions(const QStringList& arguments) {
    QCommandLineParser parser;
    describeOptions(parser);
    parser.process(arguments);
    return {parser.positionalArguments(), parser.value(screenshotOption())};
}

}  // namespace pellora::app
