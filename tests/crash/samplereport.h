// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>

/// The start of a report as the signal handler writes it, up to its backtrace.
inline const QByteArray sampleReportHead = "signal 11 SIGSEGV\n"
                                           "time 1700000000\n"
                                           "release quillfold@0.1.0\n"
                                           "os Debian GNU/Linux 12 (bookworm)\n"
                                           "kernel 6.1.0-18-amd64\n"
                                           "arch x86_64\n"
                                           "backtrace\n";
