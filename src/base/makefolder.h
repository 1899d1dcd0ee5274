// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

/// Makes the folder at `path` with every folder above it that is missing, as QDir::mkpath
/// does, and gives why it could not, in words for the user ("the folder “/home/ann/.local”
/// cannot be made: Read-only file system"), or an empty string once the folder is there.
QString makeFolder(const QString &path);
