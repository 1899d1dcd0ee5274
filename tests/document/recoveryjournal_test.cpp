// SPDX-License-Identifier: MIT
#include "document/recoveryjournal.h"
#include "fixtures.h"
#include "printers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

mode_t mode(const QString &path)
{
    struct stat info
    { };
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode & 0777;
}

class RecoveryJournalTest : public ::testing::Test
{
protected:
    QByteArray contents(const QString &id)
    {
        QFile file(journal.filePath(id));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    RecoveryJournal journal { dir.filePath("data/recovery") };
    const FileSections sections { { { 0, false, "a" }, { 1, true, "b" } }, { { 0, false, "t" } },
        "notes\n" + sectionSeparator() + "more" };
};

TEST_F(RecoveryJournalTest, AnEntryReadsBackAsWritten)
{
    const FileFingerprint file { 154, 1765790000123456789, 0xfedcba9876543210,
        QByteArray(32, '\x5a') };
    const QString id = RecoveryJournal::newId();
    journal.write(id, "/home/u/day “1”\n.quillfold", file, snapshotOf(sections));
    journal.waitForWrites();

    JournalEntry entry;
    ASSERT_EQ(journal.read(id, entry), "");
    EXPECT_EQ(entry.path, "/home/u/day “1”\n.quillfold");
    EXPECT_EQ(entry.file, file);
    EXPECT_EQ(entry.documentData, encodeFile(sections));
    EXPECT_EQ(journal.ids(), QStringList { id });
}

TEST_F(RecoveryJournalTest, AnUntitledDocumentHasNoPathNorFingerprint)
{
    journal.write("u", QString(), {}, snapshotOf(sections));
    journal.waitForWrites();
    JournalEntry entry;
    ASSERT_EQ(journal.read("u", entry), "");
    EXPECT_TRUE(entry.path.isEmpty());
    EXPECT_FALSE(entry.file.isValid());
}

TEST_F(RecoveryJournalTest, OnlyTheUserCanReadTheFolderAndItsFiles)
{
    journal.write("p", QString(), {}, snapshotOf(sections));
    journal.waitForWrites();
    EXPECT_EQ(mode(journal.folder()), 0700);
    EXPECT_EQ(mode(journal.filePath("p")), 0600);
}

TEST_F(RecoveryJournalTest, WritesAndRemovalsHappenInTheOrderAsked)
{
    journal.write("a", QString(), {}, snapshotOf(sections));
    journal.remove("a");
    journal.write("b", QString(), {}, snapshotOf(sections));
    journal.remove("b");
    journal.write("b", "/again", {}, snapshotOf(sections));
    journal.waitForWrites();
    EXPECT_FALSE(QFile::exists(journal.filePath("a")));
    JournalEntry entry;
    ASSERT_EQ(journal.read("b", entry), "");
    EXPECT_EQ(entry.path, "/again");
}

TEST_F(RecoveryJournalTest, ADamagedFileIsRefusedWithItsReasonAndSetAside)
{
    const QByteArray document = documentFile("- a");
    const struct
    {
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        { "", "not a recovery file" },
        { document, "not a recovery file" },
        { "{\"quillfold-recovery\":2}\n" + document, "not a recovery file" },
        { "{\"quillfold-recovery\":1,\"path\":\"/d\"}\n- a", "missing section separator" },
        { "{\"quillfold-recovery\":1,\"path\":\"/d\"}\n\xff" + document, "not valid UTF-8" },
    };
    for (const auto &c : cases) {
        writeFile(journal.filePath("bad"), c.bytes);
        JournalEntry entry;
        EXPECT_TRUE(journal.read("bad", entry).contains(c.reason)) << c.bytes.toStdString();
        const QString aside = journal.setAside("bad");
        EXPECT_TRUE(journal.ids().isEmpty());
        QFile kept(aside);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), c.bytes);
        kept.remove();
    }
}

} // namespace
