// SPDX-License-Identifier: MIT
// A program that starts the crash reporting client as the app does, with the endpoint from
// the environment, and then either dies by a fatal signal or sends what is pending.
//   crashhelper crash SIGNALNAME DOCUMENTPATH   holds the path, then raises the signal; SIGSEGV
//                                               comes from a real fault, in crashByFault
//   crashhelper send                            sends the pending reports and the launch trace
//   crashhelper send-finished-first             the same, with the launch finished before the start
#include "app/appdelegate.h"
#include "app/applicationfolders.h"
#include "crash/crashreporter.h"

#include <QCoreApplication>
#include <QSettings>

#include <csignal>
#include <map>
#include <sys/mman.h>

namespace {

int signalNamed(const QString &name)
{
    static const std::map<QString, int> signals_ { { "SIGSEGV", SIGSEGV }, { "SIGBUS", SIGBUS },
        { "SIGILL", SIGILL }, { "SIGFPE", SIGFPE }, { "SIGABRT", SIGABRT } };
    const auto found = signals_.find(name);
    return found == signals_.end() ? 0 : found->second;
}

} // namespace

// Writes to a page that may not be touched. Not static, so that its symbol is easy to find.
[[gnu::noinline]] void crashByFault()
{
    void *page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page != MAP_FAILED)
        *static_cast<volatile int *>(page) = 1;
}

int main(int argc, char *argv[])
{
    CrashReporter::markLaunchStart();
    QCoreApplication app(argc, argv);
    setApplicationNames();
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.value(1) == QLatin1String("send-finished-first"))
        CrashReporter::launchFinished();
    const QSettings settings(settingsFilePath(), QSettings::NativeFormat);
    CrashReporter *reporter = AppDelegate::startCrashReporting(settings);
    if (arguments.value(1) == QLatin1String("crash")) {
        const QString document = arguments.value(3);
        const int signal = signalNamed(arguments.value(2));
        if (!document.isEmpty() && signal == SIGSEGV)
            crashByFault();
        if (document.isEmpty() || signal == 0 || raise(signal) != 0)
            return 2;
    }
    CrashReporter::launchFinished();
    QObject::connect(reporter, &CrashReporter::idle, &app, &QCoreApplication::quit);
    return app.exec();
}
