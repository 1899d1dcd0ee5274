// SPDX-License-Identifier: MIT
#include "document/documentrecovery.h"
#include "fakeprompts.h"
#include "fixtures.h"
#include "printers.h"
#include "recovery/recoveryfilestore.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The documents that recovery opened, as the callback was given them.
struct Opened
{
    QString id;
    RecoveryFile file;
};

class DocumentRecoveryTest : public ::testing::Test
{
protected:
    QByteArray read(const QString &path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    }

    // A recovery file of a document with these notes, written `age` seconds ago.
    void put(const QString &id, const QString &forPath, const char *notes, int age)
    {
        store.write(id, forPath, {}, snapshotOf(sectionsOf(documentFile("- a", "", notes))));
        store.waitForWrites();
        QFile file(store.filePath(id));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(
            QDateTime::currentDateTime().addSecs(-age), QFileDevice::FileModificationTime);
    }

    void offer(RecoveryFileStore &from)
    {
        DocumentRecovery(&from, &prompts, [this](const QString &id, const RecoveryFile &file) {
            opened.append({ id, file });
        }).offerRecoveryFiles();
    }

    QTemporaryDir dir;
    RecoveryFileStore store { dir.filePath("recovery") };
    FakePrompts prompts;
    QList<Opened> opened;
};

TEST_F(DocumentRecoveryTest, EachDocumentIsOfferedAndTheOnesTakenAreOpened)
{
    put("1", dir.filePath("day.quillfold"), "day", 20);
    put("2", QString(), "untitled", 10);
    prompts.recover = true;
    offer(store);
    EXPECT_EQ(prompts.asked, (QStringList { "day.quillfold", "Untitled" }));
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].id, "1");
    EXPECT_EQ(opened[0].file.path, dir.filePath("day.quillfold"));
    EXPECT_EQ(opened[0].file.documentData, documentFile("- a", "", "day"));
    EXPECT_EQ(opened[1].id, "2");
    EXPECT_TRUE(opened[1].file.path.isEmpty());
    // Recovered edits stay in their recovery files until saved or discarded.
    EXPECT_EQ(store.ids().size(), 2);
}

TEST_F(DocumentRecoveryTest, DiscardedRecoveryIsRemovedAndADamagedFileIsKeptAside)
{
    store.write("discarded", QString(), {}, snapshotOf({}));
    store.waitForWrites();
    writeFile(store.filePath("damaged"), "not a recovery file");
    prompts.recover = false;
    offer(store);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(prompts.asked, QStringList { "Untitled" });
    store.waitForWrites();
    EXPECT_TRUE(store.ids().isEmpty());
    ASSERT_EQ(prompts.errors.size(), 1);
    const QString aside = store.filePath("damaged") + ".damaged";
    EXPECT_TRUE(prompts.errors[0].contains(aside)) << prompts.errors[0].toStdString();
    EXPECT_EQ(read(aside), "not a recovery file");
}

TEST_F(DocumentRecoveryTest, TheNewestFileOfADocumentIsOfferedWithWhatElseWasFound)
{
    const QString path = writeFile(dir.filePath("day.quillfold"), documentFile("- a"));
    put("older", path, "older", 30);
    put("newer", path, "newer", 20);
    put("cut", QString(), "cut short", 10);
    writeFile(store.filePath("cut"), read(store.filePath("cut")).chopped(2));
    const QByteArray olderBytes = read(store.filePath("older"));
    const QByteArray future = "{\"quillfold-recovery\":9}\nanything";
    writeFile(store.filePath("future"), future);

    offer(store);
    EXPECT_EQ(prompts.asked, (QStringList { "day.quillfold", "Untitled" }));
    ASSERT_EQ(prompts.remarks.size(), 2);
    EXPECT_EQ(prompts.remarks[0],
        "An older recovery file of it is kept as “" + store.filePath("older") + ".older”.");
    EXPECT_TRUE(prompts.remarks[1].startsWith("Its recovery file is incomplete: it ends after"))
        << prompts.remarks[1].toStdString();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].file.documentData, documentFile("- a", "", "newer"));
    EXPECT_TRUE(opened[1].file.documentData.contains("cut sho"));
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors[0].contains("comes from a newer Quillfold"))
        << prompts.errors[0].toStdString();
    EXPECT_EQ(read(store.filePath("future")), future);
    EXPECT_EQ(read(store.filePath("older") + ".older"), olderBytes);
    EXPECT_FALSE(QFile::exists(store.filePath("older")));
}

TEST_F(DocumentRecoveryTest, ARefusedRecoveryFolderIsReportedAndNothingIsOffered)
{
    put("1", QString(), "notes", 10);
    const QString folder = dir.filePath("linked");
    ASSERT_TRUE(QFile::link(store.folder(), folder));
    RecoveryFileStore refused(folder);
    offer(refused);
    EXPECT_TRUE(prompts.asked.isEmpty());
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_EQ(prompts.errors[0],
        "Unsaved edits cannot be kept in recovery files: the folder “" + folder
            + "” is refused, as it is a symbolic link or not a folder.");
}

} // namespace
