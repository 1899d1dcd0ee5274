// SPDX-License-Identifier: MIT
// A program that starts the crash reporting client as the app does, with the endpoint from
// the environment, and then either dies by a fatal signal or sends what is pending.
//   crashhelper crash SIGNALNAME DOCUMENTPATH   holds the path, then raises the signal
//   crashhelper send                            sends the pending reports and the launch trace
//   crashhelper send-finished-first             the same, with the launch finished before the start
#include "app/appdelegate.h"
#include "app/applicationfolders.h"
#include "crash/crashreporter.h"

#include <QCoreApplication>

#include <csignal>
#include <map>

namespace {

int signalNamed(const QString &name)
{
    static const std::map<QString, int> signals_ { { "SIGSEGV", SIGSEGV }, { "SIGBUS", SIGBUS },
        { "SIGILL", SIGILL }, { "SIGFPE", SIGFPE }, { "SIGABRT", SIGABRT } };
    const auto found = signals_.find(name);
    return found == signals_.end() ? 0 : found->second;
}

} // namespace

int main(int argc, char *argv[])
{
    CrashReporter::markLaunchStart();
    QCoreApplication app(argc, argv);
    setApplicationNames();
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.value(1) == QLatin1String("send-finished-first"))
        CrashReporter::launchFinished();
    CrashReporter *reporter = AppDelegate::startCrashReporting();
    if (arguments.value(1) == QLatin1String("crash")) {
        const QString document = arguments.value(3);
        const int signal = signalNamed(arguments.value(2));
        if (document.isEmpty() || signal == 0 || raise(signal) != 0)
            return 2;
    }
    CrashReporter::launchFinished();
    QObject::connect(reporter, &CrashReporter::idle, &app, &QCoreApplication::quit);
    return app.exec();
}
