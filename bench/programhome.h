// SPDX-License-Identifier: MIT
#pragma once

#include <QProcessEnvironment>

class QTemporaryDir;

/// The environment of the program run by a benchmark: `home` as its home and runtime folder,
/// with its settings, data, cache and state in folders of their own there, the PATH of this
/// process, and nothing else of it.
QProcessEnvironment programHomeEnvironment(const QTemporaryDir &home);
