// SPDX-License-Identifier: MIT
#include "programhome.h"

#include <QFile>
#include <QTemporaryDir>

// Starts from an empty environment, not a copy of this process's, so a variable of the user's
// session reaches the program only if it is inserted here. The folders under the home are only
// named, not created. A caller adds what else its run needs, such as the platform to draw on.
QProcessEnvironment programHomeEnvironment(const QTemporaryDir &home)
{
    // The temporary folder is the user's own alone, as a runtime folder must be.
    QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), home.filePath(QStringLiteral("state")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    return environment;
}
