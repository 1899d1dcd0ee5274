// SPDX-License-Identifier: MIT
#include "document/savedialogpath.h"
#include "printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A home folder with the folders of a row; "~" in a path stands for that home.
struct SaveFolderCase
{
    const char *name;
    QStringList folders;
    // The documents folder that the desktop's user-dirs.dirs names, or none.
    const char *userDocuments;
    const char *suggested;
    const char *expected;

    friend void PrintTo(const SaveFolderCase &c, std::ostream *os) { *os << c.name; }
};

class SaveDialogPathTest : public ::testing::TestWithParam<SaveFolderCase>
{
protected:
    void SetUp() override
    {
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
    }
    void TearDown() override
    {
        qputenv("HOME", savedHome);
        qputenv("XDG_CONFIG_HOME", savedConfigHome);
    }

    QString inHome(const char *path) const
    {
        return QString::fromUtf8(path).replace(u'~', home.path());
    }

    const QByteArray savedHome = qgetenv("HOME");
    const QByteArray savedConfigHome = qgetenv("XDG_CONFIG_HOME");
    const QTemporaryDir home;
};

TEST_P(SaveDialogPathTest, StartsInTheDocumentsFolderOrTheHomeWhereTheFileHasNone)
{
    const SaveFolderCase &c = GetParam();
    for (const QString &folder : c.folders)
        ASSERT_TRUE(QDir(home.path()).mkpath(folder));
    if (c.userDocuments) {
        ASSERT_TRUE(QDir(home.path()).mkpath("config"));
        QFile userDirs(home.filePath("config/user-dirs.dirs"));
        ASSERT_TRUE(userDirs.open(QIODevice::WriteOnly));
        userDirs.write(QByteArray("XDG_DOCUMENTS_DIR=\"$HOME/") + c.userDocuments + "\"\n");
    }
    EXPECT_EQ(saveDialogPath(inHome(c.suggested)), inHome(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Folders, SaveDialogPathTest,
    ::testing::Values(SaveFolderCase { "TheFilesOwnFolder", { "days", "Documents" }, nullptr,
                          "~/days/day.quillfold", "~/days/day.quillfold" },
        SaveFolderCase { "UntitledInDocuments", { "Documents" }, nullptr, "Untitled.quillfold",
            "~/Documents/Untitled.quillfold" },
        SaveFolderCase { "UntitledInHomeWithoutDocuments", {}, nullptr, "Untitled.quillfold",
            "~/Untitled.quillfold" },
        SaveFolderCase { "TheDesktopsOwnDocumentsFolder", { "Documents", "Papers" }, "Papers",
            "2026-12-18.quillfold", "~/Papers/2026-12-18.quillfold" },
        SaveFolderCase { "AFolderThatIsGoneInDocuments", { "Documents" }, nullptr,
            "~/gone/day.quillfold", "~/Documents/day.quillfold" },
        SaveFolderCase {
            "AFolderThatIsGoneInHome", {}, nullptr, "~/gone/day.quillfold", "~/day.quillfold" }),
    caseName);

} // namespace
