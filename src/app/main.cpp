// SPDX-License-Identifier: MIT
#include "appdelegate.h"
#include "applicationfolders.h"
#include "commandline.h"
#include "document/dialogprompts.h"
#include "platform/applicationid.h"
#include "platform/crashreporter.h"
#include "singleinstance.h"
#include "terminationsignals.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    CrashReporter::markLaunchStart();
    QApplication app(argc, argv);
    setApplicationNames();
    QGuiApplication::setDesktopFileName(applicationId());
    const CommandLine commandLine = parseCommandLine(QApplication::arguments(), QDir::current());
    if (!commandLine.error.isEmpty()) {
        std::fputs(qPrintable(commandLine.error + u'\n'), stderr);
        return 2;
    }
    if (!commandLine.help.isEmpty()) {
        std::fputs(qPrintable(commandLine.help), stdout);
        return 0;
    }
    SingleInstance instance(SingleInstance::defaultSocketPath());
    switch (instance.claim(commandLine.request)) {
    case SingleInstance::Handover::Taken:
        return 0;
    case SingleInstance::Handover::Unanswered:
        std::fputs("quillfold: the running Quillfold did not take the request\n", stderr);
        return 1;
    case SingleInstance::Handover::NoInstance:
        break;
    }
    // Closing the last document quits; hiding every window, or an error box, does not.
    QApplication::setQuitOnLastWindowClosed(false);
    QSettings settings(settingsFilePath(), QSettings::NativeFormat);
    DialogPrompts prompts;
    AppDelegate delegate(&settings, &prompts);
    QObject::connect(
        &instance, &SingleInstance::requestReceived, &delegate, &AppDelegate::openRequest);
    delegate.applicationDidFinishLaunching(commandLine.request);
    // Taken once the event loop is all that is left to start: a signal during the start's own
    // questions ends the program as before, and the recovery files stay for the next start.
    TerminationSignals terminationSignals;
    QObject::connect(
        &terminationSignals, &TerminationSignals::received, &delegate, &AppDelegate::terminate);
    // The first window is shown as the event loop starts.
    QTimer::singleShot(0, &app, &CrashReporter::launchFinished);
    return app.exec();
}
