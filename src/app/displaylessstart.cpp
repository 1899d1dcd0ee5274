// SPDX-License-Identifier: MIT
#include "displaylessstart.h"

#include "commandline.h"
#include "singleinstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcessEnvironment>

#include <cstdio>

namespace {

QStringList givenArguments(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

} // namespace

std::optional<int> startWithoutDisplay(int argc, char *argv[])
{
    const CommandLine commandLine = parseCommandLine(givenArguments(argc, argv), QDir::current());
    if (!commandLine.output.isEmpty()) {
        std::fputs(qPrintable(commandLine.output), stdout);
        return 0;
    }
    if (!commandLine.error.isEmpty())
        return std::nullopt;
    // The socket needs an event dispatcher, not a display; the application made after this one
    // reads the command line afresh.
    int count = argc;
    const QCoreApplication core(count, argv);
    const StartRequest request
        = withLauncherTokens(commandLine.request, QProcessEnvironment::systemEnvironment());
    if (SingleInstance::sendToRunning(SingleInstance::defaultSocketPath(), request)
        == SingleInstance::Handover::Taken)
        return 0;
    return std::nullopt;
}
