// SPDX-License-Identifier: MIT
#include "content/content.h"
#include "fixtures.h"
#include "printers.h"
#include "recovery/recoveryfile.h"
#include "recovery/recoveryfilestore.h"
#include "recoveryfilecases.h"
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

mode_t mode(const QString &path)
{
    struct stat info = {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode & 0777;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A uid that is not this process's, as another user on the machine.
constexpr uid_t otherUser = 5000;

class RecoveryFileStoreTest : public ::testing::Test
{
protected:
    QByteArray contents(const QString &id) { return readAll(store.filePath(id)); }

    QTemporaryDir dir;
    RecoveryFileStore store { dir.filePath("data/recovery") };
    const FileSections sections = sampleSections();
};

TEST_F(RecoveryFileStoreTest, AFileReadsBackAsWritten)
{
    const FileFingerprint known { 154, 1765790000123456789, 0xfedcba9876543210,
        QByteArray(32, '\x5a') };
    const QString id = RecoveryFileStore::newId();
    store.write(id, "/home/u/day “1”\n.quillfold", known, snapshotOf(sections));
    store.waitForWrites();

    RecoveryFile file;
    ASSERT_TRUE(succeeded(store.read(id, file)));
    EXPECT_EQ(file.path, "/home/u/day “1”\n.quillfold");
    EXPECT_EQ(file.known, known);
    EXPECT_EQ(file.documentData, encodeFile(sections));
    EXPECT_EQ(store.ids(), QStringList { id });
    // The header is put in front of texts encoded from a snapshot as it is for given sections.
    EXPECT_EQ(contents(id), encodeRecoveryFile("/home/u/day “1”\n.quillfold", known, sections));
}

TEST_F(RecoveryFileStoreTest, AnUntitledDocumentHasNoPathNorFingerprint)
{
    store.write("u", QString(), {}, snapshotOf(sections));
    store.waitForWrites();
    RecoveryFile file;
    ASSERT_TRUE(succeeded(store.read("u", file)));
    EXPECT_TRUE(file.path.isEmpty());
    EXPECT_FALSE(file.known.isValid());
}

TEST_F(RecoveryFileStoreTest, OnlyTheUserCanReadTheFolderAndItsFiles)
{
    store.write("p", QString(), {}, snapshotOf(sections));
    store.waitForWrites();
    EXPECT_EQ(mode(store.folder()), 0700);
    EXPECT_EQ(mode(store.filePath("p")), 0600);
}

TEST_F(RecoveryFileStoreTest, WritesAndRemovalsHappenInTheOrderAsked)
{
    store.write("a", QString(), {}, snapshotOf(sections));
    store.remove("a");
    store.write("b", QString(), {}, snapshotOf(sections));
    store.remove("b");
    store.write("b", "/again", {}, snapshotOf(sections));
    store.waitForWrites();
    EXPECT_FALSE(QFile::exists(store.filePath("a")));
    RecoveryFile file;
    ASSERT_TRUE(succeeded(store.read("b", file)));
    EXPECT_EQ(file.path, "/again");
}

class RecoveryFileStoreReadTest : public RecoveryFileStoreTest,
                                  public ::testing::WithParamInterface<RecoveryFileCase>
{};

// Reading leaves every file as it was; a damaged one can then be set aside whole, and is no
// longer listed.
TEST_P(RecoveryFileStoreReadTest, ReadsAsDecodedLeavesTheFileAndSetsADamagedOneAsideWhole)
{
    const RecoveryFileCase &c = GetParam();
    writeFile(store.filePath("f"), c.bytes);
    RecoveryFile file;
    const Result<> read = store.read("f", file);
    EXPECT_EQ(file.status, c.status);
    EXPECT_EQ(read.ok(), c.isRecoverable()) << read.error().toStdString();
    EXPECT_TRUE((read.error() + file.incompleteReason).contains(c.reason))
        << (read.error() + file.incompleteReason).toStdString();
    EXPECT_EQ(contents("f"), c.bytes);
    if (c.status != RecoveryFile::Status::Damaged)
        return;
    const Result<QString> aside = store.setAside("f", RecoveryFileStore::damaged);
    ASSERT_TRUE(succeeded(aside));
    EXPECT_EQ(aside.value(), store.filePath("f") + ".damaged");
    EXPECT_TRUE(store.ids().isEmpty());
    EXPECT_EQ(readAll(aside.value()), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(Found, RecoveryFileStoreReadTest, ::testing::ValuesIn(recoveryFileCases()),
    recoveryFileCaseName);

// How a recovery folder may be refused, and the reason that says so.
struct RefusedFolder
{
    const char *name;
    const char *reason;
    bool refusedFromOutside;

    friend void PrintTo(const RefusedFolder &c, std::ostream *out) { *out << c.name; }
};

class RecoveryFileStoreRefusedTest : public RecoveryFileStoreTest,
                                     public ::testing::WithParamInterface<RefusedFolder>
{
protected:
    // A folder of the kind the case names, holding a recovery file planted there.
    QString plantedFolder(const QByteArray &planted)
    {
        const QString folder = dir.filePath(GetParam().name);
        if (std::string(GetParam().name) == "linked") {
            writeFile(victim.filePath("p.quillfold-recovery"), planted);
            EXPECT_TRUE(QFile::link(victim.path(), folder));
            return folder;
        }
        EXPECT_TRUE(QDir().mkdir(
            folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        writeFile(folder + "/p.quillfold-recovery", planted);
        if (std::string(GetParam().name) == "foreign") {
            EXPECT_EQ(::chown(QFile::encodeName(folder).constData(), otherUser, otherUser), 0);
        }
        return folder;
    }

    QTemporaryDir victim;
};

TEST_P(RecoveryFileStoreRefusedTest, NothingIsReadOrWrittenThere)
{
    const QString folder
        = plantedFolder(encodeRecoveryFile("/home/victim/day.quillfold", {}, sections));
    RecoveryFileStore refused(folder);
    if (GetParam().refusedFromOutside)
        refused.refuse(GetParam().reason);
    EXPECT_TRUE(refused.folderError().contains(GetParam().reason))
        << refused.folderError().toStdString();
    EXPECT_TRUE(refused.ids().isEmpty());
    QSignalSpy failed(&refused, &RecoveryFileStore::failureChanged);
    refused.write("mine", "/d", {}, snapshotOf(sections));
    refused.waitForWrites();
    EXPECT_TRUE(refused.failure("mine").reason.contains(GetParam().reason));
    EXPECT_EQ(failed.size(), 1);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList { "p.quillfold-recovery" });
}

// The user's own folder is refused from outside by a program that runs without the instance
// lock.
INSTANTIATE_TEST_SUITE_P(Folders, RecoveryFileStoreRefusedTest,
    ::testing::Values(RefusedFolder { "linked", "symbolic link", false },
        RefusedFolder { "foreign", "another user", false },
        RefusedFolder { "own", "the lock file cannot be taken", true }),
    [](const ::testing::TestParamInfo<RefusedFolder> &info) { return info.param.name; });

TEST_F(RecoveryFileStoreTest, AnOwnFolderThatOthersMayOpenIsMadePrivate)
{
    const QString folder = dir.filePath("open");
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    RecoveryFileStore opened(folder);
    EXPECT_EQ(opened.folderError(), "");
    EXPECT_EQ(mode(folder), 0700);
}

TEST_F(RecoveryFileStoreTest, OnlyTheUsersOwnRegularFilesAreListedOrRead)
{
    store.write("mine", "/d", {}, snapshotOf(sections));
    store.waitForWrites();
    const QByteArray planted = encodeRecoveryFile("/victim", {}, sections);
    writeFile(store.filePath("planted"), planted);
    ASSERT_EQ(
        ::chown(QFile::encodeName(store.filePath("planted")).constData(), otherUser, otherUser), 0);
    QTemporaryDir elsewhere;
    writeFile(elsewhere.filePath("target"), planted);
    ASSERT_TRUE(QFile::link(elsewhere.filePath("target"), store.filePath("linked")));
    EXPECT_EQ(store.ids(), QStringList { "mine" });
    for (const char *id : { "planted", "linked" }) {
        RecoveryFile file;
        const Result<> read = store.read(id, file);
        EXPECT_FALSE(read.ok()) << id;
        EXPECT_FALSE(read.error().isEmpty()) << id;
        EXPECT_TRUE(file.documentData.isEmpty());
    }
}

TEST_F(RecoveryFileStoreTest, AFileThatCannotBeMovedAsideSaysSoAndStays)
{
    ScratchFileSystem disk(64 * 1024);
    if (!disk.isMounted())
        GTEST_SKIP() << disk.whyNotMounted().toStdString();
    RecoveryFileStore readOnly(disk.path());
    writeFile(readOnly.filePath("bad"), "damaged");
    ASSERT_TRUE(disk.makeReadOnly());
    const Result<QString> aside = readOnly.setAside("bad", RecoveryFileStore::damaged);
    EXPECT_FALSE(aside.ok());
    EXPECT_TRUE(aside.error().contains("Read-only")) << aside.error().toStdString();
    EXPECT_EQ(readAll(readOnly.filePath("bad")), "damaged");
}

TEST_F(RecoveryFileStoreTest, AFailedWriteIsKeptUntilAWriteSucceeds)
{
    ScratchFileSystem disk(64 * 1024);
    if (!disk.isMounted())
        GTEST_SKIP() << disk.whyNotMounted().toStdString();
    RecoveryFileStore small(disk.filePath("recovery"));
    QSignalSpy changed(&small, &RecoveryFileStore::failureChanged);
    FileSections big = sections;
    big.distractions = QString(100 * 1024, u'x');
    small.write("d", "/d", {}, snapshotOf(big));
    small.waitForWrites();
    const RecoveryFileStore::Failure failure = small.failure("d");
    EXPECT_TRUE(failure.isFailure());
    EXPECT_FALSE(failure.tooLarge);
    EXPECT_TRUE(failure.reason.contains("space")) << failure.reason.toStdString();
    EXPECT_FALSE(QFile::exists(small.filePath("d")));

    small.write("d", "/d", {}, snapshotOf(sections));
    small.waitForWrites();
    EXPECT_FALSE(small.failure("d").isFailure());
    EXPECT_TRUE(QTest::qWaitFor([&] { return changed.size() == 2; }, 5000));
    RecoveryFile file;
    EXPECT_TRUE(succeeded(small.read("d", file)));
}

TEST_F(RecoveryFileStoreTest, ADocumentLargerThanAFileMayBeIsNotKept)
{
    store.write("big", "/d", {}, snapshotOf(sections));
    store.waitForWrites();
    const QByteArray kept = contents("big");
    // Grown past the limit by pasting: no file of that size could be read back.
    const Content big("", "", QString(maxFileSize, u'x'));
    store.write("big", "/d", {}, big.snapshot());
    store.waitForWrites();
    EXPECT_TRUE(store.failure("big").tooLarge);
    EXPECT_EQ(contents("big"), kept);
}

} // namespace
