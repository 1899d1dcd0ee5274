// SPDX-License-Identifier: MIT
#pragma once

#include "startrequest.h"

#include <QString>

class QDir;

/// The command line of one start: its request, or the text to print instead of starting.
struct CommandLine
{
    StartRequest request;
    /// Text to print on standard output instead of starting (the help or the version), then
    /// end with success.
    QString output;
    /// A fault to print on standard error, then end with failure.
    QString error;
};

/// The option that starts the program with every window hidden: "--hidden".
QString hiddenStartOption();

/// Reads `quillfold [--help] [--version] [--hidden] [--pane doing|todo|distractions] [FILE...]`;
/// file names are made absolute against the working folder.
CommandLine parseCommandLine(const QStringList &arguments, const QDir &workingFolder);
