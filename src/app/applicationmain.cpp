// SPDX-License-Identifier: MIT
#include "appdelegate.h"
#include "applicationfolders.h"
#include "base/applicationicon.h"
#include "base/applicationid.h"
#include "commandline.h"
#include "crash/crashreporter.h"
#include "displaylessstart.h"
#include "document/dialogprompts.h"
#include "document/documentcontroller.h"
#include "focuschangeactivation.h"
#include "instancelock.h"
#include "singleinstance.h"
#include "terminationsignals.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTimer>

#include <cstdio>

namespace {

/// Says on standard error and in a message box why this start ends without running.
int refuseStart(const QString &reason)
{
    std::fputs(qPrintable(QStringLiteral("quillfold: ") + reason + u'\n'), stderr);
    DialogPrompts().showError(nullptr, reason);
    return 1;
}

} // namespace

// Run by the launcher, which loads this library only when no running program took its request.
extern "C" int quillfoldMain(int argc, char *argv[], bool triedHandover)
{
    CrashReporter::markLaunchStart();
    // The launcher hands the commonest requests over itself; those it leaves to the application
    // (`quillfold -- FILE`, or a start without a runtime folder in its environment) are handed
    // over before the display is opened all the same. One that the launcher tried is not sent
    // again here: a running program that did not answer would keep this start waiting twice.
    if (!triedHandover) {
        if (const std::optional<int> exitCode = startWithoutDisplay(argc, argv))
            return *exitCode;
    }
    // Read before the display is opened: Qt takes the startup id out of the environment.
    const QProcessEnvironment launcher = QProcessEnvironment::systemEnvironment();
    QApplication app(argc, argv);
    stopActivationOnFocusChange();
    setApplicationNames();
    QApplication::setWindowIcon(applicationIcon());
    QApplication::setApplicationVersion(QStringLiteral(QUILLFOLD_VERSION));
    QGuiApplication::setDesktopFileName(applicationId());
    const CommandLine commandLine = parseCommandLine(QApplication::arguments(), QDir::current());
    if (!commandLine.error.isEmpty()) {
        std::fputs(qPrintable(commandLine.error + u'\n'), stderr);
        return 2;
    }
    if (!commandLine.output.isEmpty()) {
        std::fputs(qPrintable(commandLine.output), stdout);
        return 0;
    }
    // Claimed before any document is made: documents offer the recovery files they find.
    SingleInstance instance(SingleInstance::defaultSocketPath(), InstanceLock::defaultPath());
    switch (instance.claim(withLauncherTokens(commandLine.request, launcher))) {
    case SingleInstance::Handover::Taken:
        return 0;
    case SingleInstance::Handover::Unanswered:
    case SingleInstance::Handover::Unreachable:
        return refuseStart(instance.errorString());
    case SingleInstance::Handover::NoInstance:
        break;
    }
    // Closing the last document quits; hiding every window, or an error box, does not.
    QApplication::setQuitOnLastWindowClosed(false);
    QSettings settings(settingsFilePath(), QSettings::NativeFormat);
    DialogPrompts prompts;
    AppDelegate delegate(&settings, &prompts);
    if (!instance.lockError().isEmpty())
        delegate.refuseRecoveryFiles(instance.lockError());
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
