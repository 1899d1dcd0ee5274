// SPDX-License-Identifier: MIT
#pragma once

class QString;

/// The ending of a report file's name.
inline constexpr char crashReportSuffix[] = ".crash";
/// Added to a report's name while it is being written; it loses it once the report is whole.
inline constexpr char crashReportPartSuffix[] = ".part";
/// The release that reports and launch events name: the application and its version.
inline constexpr char crashRelease[] = "quillfold@" QUILLFOLD_VERSION;

/// Catches the fatal signals (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) on an alternate stack,
/// writes a report file (signal, time, release, os, kernel, arch, the backtrace from the faulting
/// instruction out, and the loaded modules with their build ids) into directory, which must
/// exist, and lets the process die by the same signal. A report appears under its name only
/// whole: one that cannot be written in full (a full disk) is removed. With debug on, the handler
/// also writes "crash report written PATH", or "crash report not written PATH (error N)", to
/// standard error. Call once, from the main thread.
void installCrashHandler(const QString &directory, bool debug);
