// SPDX-License-Identifier: MIT
#include "suspendawareclock.h"

#if defined(Q_OS_LINUX)
#include <time.h>
#elif defined(Q_OS_MACOS)
#include <mach/mach_time.h>
#elif defined(Q_OS_WIN)
#include <windows.h>
#else
#include <QElapsedTimer>
#endif

// Reads a clock chosen by platform at compile time and scales it to milliseconds; only the
// difference between two readings means anything.
qint64 suspendAwareMilliseconds()
{
#if defined(Q_OS_LINUX)
    timespec now {};
    // CLOCK_MONOTONIC would stand still during suspend on Linux.
    clock_gettime(CLOCK_BOOTTIME, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
#elif defined(Q_OS_MACOS)
    static const mach_timebase_info_data_t timebase = [] {
        mach_timebase_info_data_t info {};
        mach_timebase_info(&info);
        return info;
    }();
    // 128 bits keep the product with numer from overflowing before the division.
    const __uint128_t ticks = mach_continuous_time();
    return qint64(ticks * timebase.numer / timebase.denom / 1000000);
#elif defined(Q_OS_WIN)
    // The tick count goes on through sleep and hibernation.
    return qint64(GetTickCount64());
#else
    // Started once, on the first call, which therefore returns about 0.
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
#endif
}
