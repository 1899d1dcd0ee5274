// SPDX-License-Identifier: MIT
#include "commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

QString hiddenStartOption()
{
    return QStringLiteral("--hidden");
}

CommandLine parseCommandLine(const QStringList &arguments, const QDir &workingFolder)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QCoreApplication::translate("CommandLine",
        "Quillfold keeps one working day in three panes. Started while it runs, it hands its "
        "files and pane to the running one.\n\n"
        "Crash reports: a crash leaves a report in ~/.local/share/quillfold/crash-reports\n"
        "(at most 20): the signal, release, system, processor, stack addresses and loaded\n"
        "libraries. What is sent never holds a document's text, a file or folder name of\n"
        "yours, your user or host name. It is sent at the next start, with a launch trace\n"
        "and a count of what was dropped, only when a report endpoint is configured (at\n"
        "build time or in QUILLFOLD_CRASH_REPORT_ENDPOINT) and Help > Send Crash Reports\n"
        "is checked. Without an endpoint, nothing is ever sent."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption pane(QStringLiteral("pane"),
        QCoreApplication::translate(
            "CommandLine", "Bring the windows forward with this pane focused."),
        QStringLiteral("doing|todo|distractions"));
    parser.addOption(pane);
    const QCommandLineOption hidden(hiddenStartOption().mid(2),
        QCoreApplication::translate("CommandLine",
            "Start with every window hidden, as at login: the hot keys and a later start "
            "bring them forward."));
    parser.addOption(hidden);
    parser.addPositionalArgument(QStringLiteral("files"),
        QCoreApplication::translate("CommandLine", "Documents to open."),
        QStringLiteral("[FILE...]"));

    CommandLine result;
    if (!parser.parse(arguments)) {
        result.error = parser.errorText();
        return result;
    }
    if (parser.isSet(help)) {
        // Without an application object, as before the display is opened, the parser does not
        // know the program's name.
        result.output = parser.helpText().replace(
            QStringLiteral("<executable_name>"), arguments.value(0, QStringLiteral("quillfold")));
        return result;
    }
    if (parser.isSet(version)) {
        result.output = QStringLiteral("quillfold " QUILLFOLD_VERSION "\n");
        return result;
    }
    if (parser.isSet(pane)) {
        result.request.pane = paneFromName(parser.value(pane));
        if (!result.request.pane) {
            result.error = QCoreApplication::translate(
                "CommandLine", "Unknown pane “%1”: give doing, todo or distractions.")
                               .arg(parser.value(pane));
            return result;
        }
    }
    result.request.hidden = parser.isSet(hidden);
    for (const QString &file : parser.positionalArguments())
        result.request.files.append(QDir::cleanPath(workingFolder.absoluteFilePath(file)));
    return result;
}
