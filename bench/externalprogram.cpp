// SPDX-License-Identifier: MIT
#include "externalprogram.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <cstdio>
#include <thread>

bool waitUntil(const std::function<bool()> &condition, std::chrono::milliseconds deadline,
    std::chrono::milliseconds interval)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.hasExpired(deadline.count()))
            return false;
        std::this_thread::sleep_for(interval);
    }
    return true;
}

QString runToEnd(const QString &program, const QStringList &arguments,
    const QProcessEnvironment &environment, std::chrono::milliseconds deadline)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(int(deadline.count()))
        || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

void printLoadAverage()
{
    QFile load(QStringLiteral("/proc/loadavg"));
    if (load.open(QIODevice::ReadOnly))
        std::fprintf(stderr, "load average: %s\n", load.readAll().trimmed().constData());
}
