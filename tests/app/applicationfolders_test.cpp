// SPDX-License-Identifier: MIT
#include "app/applicationfolders.h"
#include "printers.h"

#include <QFile>
#include <QGuiApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks where the program's data and settings go once its names are set, and the name that users
// see. The two XDG variables must point into the temporary folder first, since Qt derives its
// standard locations from them and the test would otherwise reach the real home folder.
TEST(ApplicationFolders, DataAndSettingsGoToLowerCaseFoldersWhileUsersSeeQuillfold)
{
    const QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
    setApplicationNames();
    const struct
    {
        QString found;
        QString expected;
    } cases[] = {
        { QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
            home.filePath("data/quillfold") },
        { QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation),
            home.filePath("data/quillfold") },
        { settingsFilePath(), home.filePath("config/quillfold/quillfold.conf") },
        { QGuiApplication::applicationDisplayName(), "Quillfold" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.found, c.expected);

    // Writes through the path just checked, to show that the settings file and its missing parent
    // folders can really be made there; sync() forces the write before the file is looked for.
    QSettings settings(settingsFilePath(), QSettings::NativeFormat);
    settings.setValue("recentDocuments", QStringList { "/tmp/day.quillfold" });
    settings.sync();
    EXPECT_EQ(settings.status(), QSettings::NoError);
    EXPECT_TRUE(QFile::exists(home.filePath("config/quillfold/quillfold.conf")));
}

} // namespace
