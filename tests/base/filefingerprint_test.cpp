// SPDX-License-Identifier: MIT
#include "base/filefingerprint.h"
#include "fixtures.h"
#include "printers.h"

#include <QCryptographicHash>
#include <QSaveFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each version has a size of its own, so that a change shows whatever the clock's step.
QByteArray version(int number)
{
    return QByteArray(1000 + number, char('a' + number));
}

void replaceByRename(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    ASSERT_TRUE(file.commit());
}

class FileFingerprintTest : public ::testing::Test
{
protected:
    void SetUp() override { writeFile(path, version(0)); }

    QTemporaryDir dir;
    const QString path = dir.filePath("day.quillfold");
    FileFingerprint found;
};

TEST_F(FileFingerprintTest, AStableReadGivesTheBytesAndTheirFingerprint)
{
    const Result<QByteArray> bytes = FileFingerprint::readStable(path, found);
    ASSERT_TRUE(succeeded(bytes));
    EXPECT_EQ(bytes.value(), version(0));
    EXPECT_EQ(found, FileFingerprint::of(path, version(0)));
}

// Another program changes the file between a read and the look after it, as it may while a
// large file is read; what is given must be one version with its own fingerprint.
TEST_F(FileFingerprintTest, AFileChangedWhileItIsReadIsReadAgain)
{
    struct Case
    {
        const char *name;
        void (*change)(const QString &, const QByteArray &);
        int changedReads;
    };
    for (const Case &c : { Case { "replaced by a rename", replaceByRename, 1 },
             Case { "rewritten in place",
                 [](const QString &p, const QByteArray &b) { writeFile(p, b); }, 2 } }) {
        writeFile(path, version(0));
        int reads = 0;
        const Result<QByteArray> bytes = FileFingerprint::readStable(path, found, maxFileSize, [&] {
            if (reads < c.changedReads)
                c.change(path, version(reads + 1));
            ++reads;
        });
        ASSERT_TRUE(succeeded(bytes)) << c.name;
        EXPECT_EQ(reads, c.changedReads + 1) << c.name;
        EXPECT_EQ(bytes.value(), version(c.changedReads)) << c.name;
        EXPECT_EQ(found, FileFingerprint::of(path, version(c.changedReads))) << c.name;
    }
}

TEST_F(FileFingerprintTest, AFileThatKeepsChangingIsGivenUpOnForNow)
{
    int reads = 0;
    const Result<QByteArray> bytes = FileFingerprint::readStable(
        path, found, maxFileSize, [&] { replaceByRename(path, version(++reads)); });
    EXPECT_FALSE(bytes.ok());
    EXPECT_EQ(bytes.error(), "the file kept changing while it was read");
    EXPECT_TRUE(found.exists());
    EXPECT_FALSE(found.isValid());
}

TEST_F(FileFingerprintTest, AFileThatCannotBeTakenIsNotRead)
{
    writeFile(dir.filePath("large"), QByteArray(1024 * 1024 + 1, 'x'));
    struct Case
    {
        const char *name;
        QString path;
        const char *error;
        bool exists;
    };
    for (const Case &c :
        { Case { "too large", dir.filePath("large"), "the file is larger than 1 MiB", true },
            Case { "missing", dir.filePath("gone"), "No such file or directory", false } }) {
        bool read = false;
        const Result<QByteArray> bytes
            = FileFingerprint::readStable(c.path, found, 1024 * 1024, [&] { read = true; });
        EXPECT_FALSE(read) << c.name;
        EXPECT_FALSE(bytes.ok()) << c.name;
        EXPECT_TRUE(bytes.error().contains(c.error))
            << c.name << ": " << bytes.error().toStdString();
        EXPECT_EQ(found.exists(), c.exists) << c.name;
        EXPECT_FALSE(found.isValid()) << c.name;
    }
}

} // namespace
