// SPDX-License-Identifier: MIT
#include "base/safefile.h"
#include "printers.h"
#include "scratchfilesystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/stat.h>

namespace {

const QString fileName = QStringLiteral("plan.quillfold");

QByteArray readFile(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

void plantFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

mode_t modeOf(const QString &path)
{
    struct stat status
    { };
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status.st_mode & 07777;
}

// Bytes that differ at every position from their neighbours, so that a lost or doubled
// block shows.
QByteArray pattern(qsizetype size, char seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(seed + i * 7 + i / 251);
    return bytes;
}

// Where a save is to fail: a folder holding the old file, and what makes the save fail.
struct Scene
{
    ScratchFileSystem disk { 64 * 1024 };
    std::optional<FileSizeLimit> limit;
};

struct FailingSave
{
    const char *name;
    /// Makes the next save in the scene fail; gives the reason when it cannot be done here.
    QString (*arrange)(Scene &scene);
    /// The error the reason names, or 0 when it may be any.
    int error;

    friend void PrintTo(const FailingSave &s, std::ostream *out) { *out << s.name; }
};

// The old file fills a page of the 64 KiB disk; the new bytes do not fit beside it.
QString fillTheDisk(Scene &scene)
{
    return scene.disk.isMounted()
        ? QString()
        : QStringLiteral("a full disk needs a tmpfs of its own: ") + scene.disk.whyNotMounted();
}

QString limitTheFileSize(Scene &scene)
{
    scene.limit.emplace(4096);
    return scene.limit->isSet() ? QString() : QStringLiteral("the file size limit was refused");
}

QString makeTheFolderReadOnly(Scene &scene)
{
    if (scene.disk.makeReadOnly())
        return QString();
    return QStringLiteral("this process writes into folders without write permission, and ")
        + scene.disk.whyNotMounted();
}

class SafeFileFailureTest : public ::testing::TestWithParam<FailingSave>
{ };

TEST_P(SafeFileFailureTest, KeepsTheOldFileWholeAndLeavesNoTemporaryFile)
{
    Scene scene;
    const QString path = scene.disk.filePath(fileName);
    const QByteArray old = pattern(1000, 'o');
    plantFile(path, old);
    if (const QString skip = GetParam().arrange(scene); !skip.isEmpty())
        GTEST_SKIP() << skip.toStdString();
    const QByteArray bytes = pattern(200000, 'n');
    const QString replacing = writeFileSafely(path, bytes);
    const QString creating = writeFileSafely(scene.disk.filePath("new.quillfold"), bytes);
    scene.limit.reset();

    for (const QString &reason : { replacing, creating }) {
        EXPECT_FALSE(reason.isEmpty());
        if (GetParam().error != 0) {
            EXPECT_TRUE(reason.contains(qt_error_string(GetParam().error))) << reason.toStdString();
        }
    }
    EXPECT_TRUE(readFile(path) == old);
    EXPECT_EQ(scene.disk.entries(), QStringList { fileName });
}

INSTANTIATE_TEST_SUITE_P(Failures, SafeFileFailureTest,
    ::testing::Values(FailingSave { "FullDisk", fillTheDisk, ENOSPC },
        FailingSave { "FileSizeLimit", limitTheFileSize, EFBIG },
        FailingSave { "ReadOnlyFolder", makeTheFolderReadOnly, 0 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(WriteFileSafely, WritesExactlyTheBytesOverAnyOldFile)
{
    const QByteArray contents[] = { "", "a\n", pattern(3 * 1024 * 1024 + 17, 'x'), "b" };
    QTemporaryDir folder;
    const QString path = folder.filePath(fileName);
    for (const QByteArray &bytes : contents) {
        ASSERT_EQ(writeFileSafely(path, bytes), QString());
        EXPECT_TRUE(readFile(path) == bytes) << bytes.size() << " bytes";
        EXPECT_EQ(entries(folder.path()), QStringList { fileName });
    }
}

mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

TEST(WriteFileSafely, ANewFileTakesThePermissionsAskedForAnOldOneKeepsItsOwn)
{
    constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const struct
    {
        const char *name;
        std::optional<mode_t> existing;
        QFileDevice::Permissions asked;
        mode_t expected;
    } cases[] = {
        { "new, owner only", std::nullopt, ownerOnly, 0600 },
        { "new, usual", std::nullopt, {}, 0666 & ~currentUmask() },
        { "existing, owner only asked", 0751, ownerOnly, 0751 },
        { "existing, usual", 0604, {}, 0604 },
    };
    for (const auto &c : cases) {
        QTemporaryDir folder;
        const QString path = folder.filePath(fileName);
        if (c.existing) {
            plantFile(path, "old");
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), *c.existing), 0);
        }
        ASSERT_EQ(writeFileSafely(path, "new", c.asked), QString()) << c.name;
        EXPECT_EQ(modeOf(path), c.expected) << c.name;
    }
}

/// A device that claims `size` bytes but holds `data`, and after it either ends or fails.
class ClaimingDevice : public QIODevice
{
public:
    ClaimingDevice(qint64 size, const QByteArray &data, bool failsAtEnd)
        : m_size(size)
        , m_data(data)
        , m_failsAtEnd(failsAtEnd)
    {
        open(QIODevice::ReadOnly);
    }
    qint64 size() const override { return m_size; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = qMin(maxSize, m_data.size() - m_given);
        if (count == 0 && m_failsAtEnd) {
            setErrorString(QStringLiteral("the disk went away"));
            return -1;
        }
        std::memcpy(data, m_data.constData() + m_given, size_t(count));
        m_given += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    qint64 m_size;
    QByteArray m_data;
    bool m_failsAtEnd;
    qint64 m_given = 0;
};

TEST(ReadWholeFile, RefusesADeviceThatEndsOrFailsBeforeItsSize)
{
    const QByteArray half = pattern(50, 'h');
    const QByteArray whole = pattern(100, 'w');
    const struct
    {
        const char *name;
        qint64 size;
        QByteArray data;
        bool failsAtEnd;
        QString reason;
    } cases[] = {
        { "whole", 100, whole, false, {} },
        { "short", 100, half, false, "only 50 of 100 bytes could be read" },
        { "failing", 100, half, true, "the disk went away" },
        { "grown", 50, whole, false, {} },
        { "empty", 0, {}, false, {} },
    };
    for (const auto &c : cases) {
        ClaimingDevice device(c.size, c.data, c.failsAtEnd);
        QByteArray bytes = "untouched";
        EXPECT_EQ(readWholeFile(device, bytes), c.reason) << c.name;
        EXPECT_EQ(bytes, c.reason.isEmpty() ? c.data : QByteArray("untouched")) << c.name;
    }
}

TEST(ReadWholeFile, ReadsWhatIsLeftAfterTheStart)
{
    QTemporaryDir folder;
    const QByteArray contents = pattern(200000, 'r');
    plantFile(folder.filePath(fileName), contents);
    QFile file(folder.filePath(fileName));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_EQ(file.read(1234).size(), 1234);
    QByteArray bytes;
    EXPECT_EQ(readWholeFile(file, bytes), QString());
    EXPECT_TRUE(bytes == contents.mid(1234)) << bytes.size() << " bytes";
}

} // namespace
