// SPDX-License-Identifier: MIT
#include "content/content.h"
#include "document/recoveryjournal.h"
#include "fixtures.h"
#include "printers.h"

#include "scratchfilesystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives only the permission bits, without the file type. If the stat fails, the test is marked
// failed and the result is 0.
mode_t mode(const QString &path)
{
    struct stat info = {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode & 0777;
}

QByteArray readAll(const QString &path)
{
    // A file that cannot be opened gives empty bytes, so a comparison with non-empty bytes fails
    // instead of stopping the test.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A uid that is not this process's, as another user on the machine.
constexpr uid_t otherUser = 5000;

class RecoveryJournalTest : public ::testing::Test
{
protected:
    // The raw bytes of an entry's file, header included, where `read()` would give the parsed
    // entry.
    QByteArray contents(const QString &id)
    {
        QFile file(journal.filePath(id));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    // Declared after `dir`, whose path it needs, and so destroyed before the folder is removed.
    // Neither `data` nor `recovery` exists until the journal makes them.
    RecoveryJournal journal { dir.filePath("data/recovery") };
    // The last text holds a section separator of its own, so a round trip also shows that a
    // separator inside the notes does not split them.
    const FileSections sections { { { 0, false, "a" }, { 1, true, "b" } }, { { 0, false, "t" } },
        "notes\n" + sectionSeparator() + "more" };
};

TEST_F(RecoveryJournalTest, AnEntryReadsBackAsWritten)
{
    // Both large integers are above 2^53, and the second is also above the signed 64-bit range.
    // They would come back altered if the JSON header stored them as plain numbers held in a
    // double.
    const FileFingerprint file { 154, 1765790000123456789, 0xfedcba9876543210,
        QByteArray(32, '\x5a') };
    const QString id = RecoveryJournal::newId();
    // The header ends at the first newline, so the newline in this path has to be escaped for the
    // entry to read back; the curly quotes check text outside ASCII.
    journal.write(id, "/home/u/day “1”\n.quillfold", file, snapshotOf(sections));
    // `write()` only queues the work, so the file can be relied on only after this wait.
    journal.waitForWrites();

    JournalEntry entry;
    ASSERT_EQ(journal.read(id, entry), "");
    EXPECT_EQ(entry.path, "/home/u/day “1”\n.quillfold");
    EXPECT_EQ(entry.file, file);
    EXPECT_EQ(entry.documentData, encodeFile(sections));
    EXPECT_EQ(journal.ids(), QStringList { id });
    // The header is put in front of texts encoded from a snapshot as it is for given sections.
    EXPECT_EQ(contents(id), RecoveryJournal::encode("/home/u/day “1”\n.quillfold", file, sections));
}

TEST_F(RecoveryJournalTest, AnUntitledDocumentHasNoPathNorFingerprint)
{
    journal.write("u", QString(), {}, snapshotOf(sections));
    journal.waitForWrites();
    JournalEntry entry;
    ASSERT_EQ(journal.read("u", entry), "");
    // An empty path and an invalid fingerprint are not errors: this is how a document that has no
    // file yet is told apart.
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
    // The path "/again" marks the last write of "b". If the removal ran late the read would fail,
    // and if the first write won the path would be empty.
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
    // The first two have no recovery header. The third has a header but no separator after it, and
    // the fourth has a whole document behind the byte 0xff, which cannot occur in UTF-8.
    const struct
    {
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        { "", "not a recovery file" },
        { document, "not a recovery file" },
        { "{\"quillfold-recovery\":1,\"path\":\"/d\"}\n- a", "missing section separator" },
        { "{\"quillfold-recovery\":1,\"path\":\"/d\"}\n\xff" + document, "not valid UTF-8" },
    };
    for (const auto &c : cases) {
        writeFile(journal.filePath("bad"), c.bytes);
        JournalEntry entry;
        EXPECT_TRUE(journal.read("bad", entry).contains(c.reason)) << c.bytes.toStdString();
        QString error;
        const QString aside = journal.setAside("bad", RecoveryJournal::damaged, &error);
        // The file set aside no longer counts as an entry, so it would not be offered for recovery
        // again, though its bytes are kept.
        EXPECT_TRUE(journal.ids().isEmpty());
        QFile kept(aside);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), c.bytes);
        // Clears the kept copy, so that the next case does not meet a file left by this one.
        kept.remove();
    }
}

TEST_F(RecoveryJournalTest, AFileIsRecoveredWholeIncompleteOrNotAtAllAndIsNeverChangedByReading)
{
    const QByteArray whole = RecoveryJournal::encode("/d", {}, sections);
    const QByteArray texts = encodeFile(sections);
    QByteArray altered = whole;
    // The length stays the same, so only the checksum can show this change, while the file cut by
    // 3 bytes below is already found by its length.
    altered[altered.size() - 1] = 'X';
    using Status = JournalEntry::Status;
    // `indexOf('\n') + 3` keeps the header, its newline and two bytes of text, too little to hold
    // a separator. The newer format has complete texts behind its header and must be refused by
    // its version number alone.
    const struct
    {
        const char *name;
        QByteArray bytes;
        Status status;
        const char *reason;
    } cases[] = {
        { "whole", whole, Status::Whole, "" },
        { "an older format without a checksum",
            "{\"quillfold-recovery\":1,\"path\":\"/d\"}\n" + texts, Status::Whole, "" },
        { "cut short", whole.chopped(3), Status::Incomplete, "ends after" },
        { "altered", altered, Status::Incomplete, "differ from what was written" },
        { "cut before its sections", whole.first(whole.indexOf('\n') + 3), Status::Damaged,
            "missing section separator" },
        { "of a newer format", "{\"quillfold-recovery\":3,\"path\":\"/d\",\"new\":1}\n" + texts,
            Status::Newer, "newer version" },
        { "not a recovery file", texts, Status::Damaged, "not a recovery file" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(journal.filePath("f"), c.bytes);
        JournalEntry entry;
        const QString error = journal.read("f", entry);
        EXPECT_EQ(entry.status, c.status);
        // An incomplete file still reads without an error; what is wrong with it is told in
        // `incompleteReason`.
        const bool recoverable = c.status == Status::Whole || c.status == Status::Incomplete;
        EXPECT_EQ(error.isEmpty(), recoverable) << error.toStdString();
        // The reason is in one string or the other depending on the status, so both are searched.
        // The empty reason of the whole files matches anything.
        EXPECT_TRUE((error + entry.incompleteReason).contains(c.reason))
            << (error + entry.incompleteReason).toStdString();
        // A refused file leaves the path empty, even where its header could be parsed, as in the
        // newer format.
        EXPECT_EQ(entry.path, recoverable ? "/d" : "");
        EXPECT_EQ(readAll(journal.filePath("f")), c.bytes);
    }
}

TEST_F(RecoveryJournalTest, AFolderThatIsNotTheUsersOwnIsRefusedAndNothingIsReadOrWrittenThere)
{
    QTemporaryDir victim;
    const QByteArray planted = RecoveryJournal::encode("/home/victim/day.quillfold", {}, sections);
    writeFile(victim.filePath("p.quillfold-recovery"), planted);
    const QString linked = dir.filePath("linked");
    ASSERT_TRUE(QFile::link(victim.path(), linked));
    const QString foreign = dir.filePath("foreign");
    ASSERT_TRUE(QDir().mkdir(
        foreign, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    writeFile(foreign + "/p.quillfold-recovery", planted);
    ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), otherUser, otherUser), 0);
    // The user's own, refused from outside: a program that runs without the instance lock.
    const QString own = dir.filePath("own");
    ASSERT_TRUE(QDir().mkdir(
        own, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    writeFile(own + "/p.quillfold-recovery", planted);
    const struct
    {
        QString folder;
        const char *reason;
        bool refusedFromOutside;
    } cases[] = {
        { linked, "symbolic link", false },
        { foreign, "another user", false },
        { own, "the lock file cannot be taken", true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reason);
        RecoveryJournal refused(c.folder);
        if (c.refusedFromOutside)
            refused.refuse(c.reason);
        EXPECT_TRUE(refused.folderError().contains(c.reason))
            << refused.folderError().toStdString();
        EXPECT_TRUE(refused.ids().isEmpty());
        QSignalSpy failed(&refused, &RecoveryJournal::failureChanged);
        refused.write("mine", "/d", {}, snapshotOf(sections));
        refused.waitForWrites();
        EXPECT_TRUE(refused.failure("mine").reason.contains(c.reason));
        EXPECT_EQ(failed.size(), 1);
        EXPECT_EQ(QDir(c.folder).entryList(QDir::Files), QStringList { "p.quillfold-recovery" });
    }
}

TEST_F(RecoveryJournalTest, AnOwnFolderThatOthersMayOpenIsMadePrivate)
{
    const QString folder = dir.filePath("open");
    ASSERT_TRUE(QDir().mkdir(folder));
    // Set explicitly, since the mode that `mkdir` gives depends on the umask.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    RecoveryJournal opened(folder);
    EXPECT_EQ(opened.folderError(), "");
    // No entry was written, so opening the journal and asking for its error is enough to tighten
    // the mode.
    EXPECT_EQ(mode(folder), 0700);
}

TEST_F(RecoveryJournalTest, OnlyTheUsersOwnRegularFilesAreListedOrRead)
{
    journal.write("mine", "/d", {}, snapshotOf(sections));
    journal.waitForWrites();
    const QByteArray planted = RecoveryJournal::encode("/victim", {}, sections);
    writeFile(journal.filePath("planted"), planted);
    ASSERT_EQ(
        ::chown(QFile::encodeName(journal.filePath("planted")).constData(), otherUser, otherUser),
        0);
    QTemporaryDir elsewhere;
    // The target belongs to this user, so the entry can be refused only for being a link, not for
    // its owner.
    writeFile(elsewhere.filePath("target"), planted);
    ASSERT_TRUE(QFile::link(elsewhere.filePath("target"), journal.filePath("linked")));
    EXPECT_EQ(journal.ids(), QStringList { "mine" });
    // Reading by id is tried as well, since a caller may have an id that `ids()` does not list.
    for (const char *id : { "planted", "linked" }) {
        JournalEntry entry;
        EXPECT_NE(journal.read(id, entry), "") << id;
        EXPECT_TRUE(entry.documentData.isEmpty());
    }
}

TEST_F(RecoveryJournalTest, AFileThatCannotBeMovedAsideSaysSoAndStays)
{
    ScratchFileSystem disk(64 * 1024);
    if (!disk.isMounted())
        GTEST_SKIP() << disk.whyNotMounted().toStdString();
    RecoveryJournal readOnly(disk.path());
    // Written while the disk still takes writes; the order of this line and the next matters.
    writeFile(readOnly.filePath("bad"), "damaged");
    ASSERT_TRUE(disk.makeReadOnly());
    QString error;
    // An empty result means that nothing was moved, and `error` carries the system's reason.
    EXPECT_EQ(readOnly.setAside("bad", RecoveryJournal::damaged, &error), "");
    EXPECT_TRUE(error.contains("Read-only")) << error.toStdString();
    EXPECT_EQ(readAll(readOnly.filePath("bad")), "damaged");
}

TEST_F(RecoveryJournalTest, AFailedWriteIsKeptUntilAWriteSucceeds)
{
    ScratchFileSystem disk(64 * 1024);
    if (!disk.isMounted())
        GTEST_SKIP() << disk.whyNotMounted().toStdString();
    RecoveryJournal small(disk.filePath("recovery"));
    QSignalSpy changed(&small, &RecoveryJournal::failureChanged);
    FileSections big = sections;
    // 102400 bytes of text on a disk of 65536, so the write must run out of space.
    big.distractions = QString(100 * 1024, u'x');
    small.write("d", "/d", {}, snapshotOf(big));
    small.waitForWrites();
    const RecoveryJournal::Failure failure = small.failure("d");
    EXPECT_TRUE(failure.isFailure());
    // `tooLarge` is for documents over the file size limit, not for a full disk, which a later
    // write may get past.
    EXPECT_FALSE(failure.tooLarge);
    EXPECT_TRUE(failure.reason.contains("space")) << failure.reason.toStdString();
    // The failed write leaves no partial file under the entry's name.
    EXPECT_FALSE(QFile::exists(small.filePath("d")));

    small.write("d", "/d", {}, snapshotOf(sections));
    small.waitForWrites();
    EXPECT_FALSE(small.failure("d").isFailure());
    // One signal for the failure and one for its end. The wait runs the event loop, so a signal
    // delivered late is counted too.
    EXPECT_TRUE(QTest::qWaitFor([&] { return changed.size() == 2; }, 5000));
    JournalEntry entry;
    EXPECT_EQ(small.read("d", entry), "");
}

TEST_F(RecoveryJournalTest, ADocumentLargerThanAFileMayBeIsNotJournaled)
{
    journal.write("big", "/d", {}, snapshotOf(sections));
    journal.waitForWrites();
    const QByteArray kept = contents("big");
    // Grown past the limit by pasting: no file of that size could be read back.
    const Content big("", "", QString(maxFileSize, u'x'));
    // The notes alone are as long as the limit, so the separators put the document over it.
    journal.write("big", "/d", {}, big.snapshot());
    journal.waitForWrites();
    EXPECT_TRUE(journal.failure("big").tooLarge);
    // The earlier, smaller entry stays as it was, so the user can still recover that version.
    EXPECT_EQ(contents("big"), kept);
}

} // namespace
