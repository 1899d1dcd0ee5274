// SPDX-License-Identifier: MIT
#pragma once

#include <QProcessEnvironment>
#include <QStringList>

#include <chrono>
#include <functional>

/// Checks the condition every `interval` until it holds, for at most `deadline`; whether it held.
bool waitUntil(const std::function<bool()> &condition, std::chrono::milliseconds deadline,
    std::chrono::milliseconds interval);

/// Runs a program to its end, for at most `deadline`, and gives what it printed; empty when it
/// failed.
QString runToEnd(const QString &program, const QStringList &arguments,
    const QProcessEnvironment &environment, std::chrono::milliseconds deadline);

/// Prints the machine's load average on standard error, as the figures depend on it.
void printLoadAverage();
