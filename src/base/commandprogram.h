// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

/// The file of the program that runs now, with every link resolved.
QString runningProgram();

/// The file a command's program names: a path as it is, a bare name as PATH finds it, with
/// every link resolved; empty when there is none.
QString programFile(const QString &program);

/// The program that a command kept by the desktop should run to start this Quillfold:
/// "quillfold", as the installed desktop entry runs it, where PATH finds this program; else (a
/// copy in a build folder) this program's own path.
QString commandProgram();
