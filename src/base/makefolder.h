// SPDX-License-Identifier: MIT
#pragma once

#include "result.h"

/// Makes the folder at `path` with every folder above it that is missing, as QDir::mkpath
/// does; succeeds once the folder is there, else fails with why it could not ("the folder
/// “/home/ann/.local” cannot be made: Read-only file system").
Result<> makeFolder(const QString &path);
