// SPDX-License-Identifier: MIT
#pragma once

class QString;

/// Catches the fatal signals (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) on an alternate stack,
/// writes a report file (signal, time, release, os, backtrace) into directory, which must exist,
/// and lets the process die by the same signal. With debug on, the handler also writes
/// "crash report written PATH" to standard error. Call once, from the main thread.
void installCrashHandler(const QString &directory, bool debug);
