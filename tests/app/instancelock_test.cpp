// SPDX-License-Identifier: MIT
#include "app/instancelock.h"
#include "printers.h"
#include "scratchfilesystem.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Checks that a lock file admits one holder at a time, and that what counts is whether a live
// holder exists, not the file's age or content. Each test gets a temporary folder with a path for
// the lock in it. Locks are released by destroying them, so their scopes decide who holds the file
// at each step.
class InstanceLockTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path = dir.filePath("recovery.lock");
};

TEST_F(InstanceLockTest, ASecondLockIsRefusedWhileTheFirstLivesAndTakenAfterItGoes)
{
    auto first = std::make_unique<InstanceLock>(path);
    ASSERT_TRUE(first->tryLock()) << first->errorString().toStdString();
    // However long a live program has held its lock, it is not taken from it.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(
        QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
    file.close();

    InstanceLock second(path);
    EXPECT_FALSE(second.tryLock());
    EXPECT_TRUE(second.isHeldElsewhere());
    EXPECT_TRUE(second.errorString().contains(
        QStringLiteral("process %1").arg(QCoreApplication::applicationPid())))
        << second.errorString().toStdString();

    first.reset();
    EXPECT_TRUE(second.tryLock()) << second.errorString().toStdString();
}

TEST_F(InstanceLockTest, ALockLeftByAProcessThatEndedIsTakenOver)
{
    const pid_t child = ::fork();
    if (child == 0) {
        // Ends without unlocking, as a crash would.
        InstanceLock left(path);
        ::_exit(left.tryLock() ? 0 : 1);
    }
    int status = 0;
    // Waits until the child is gone; before that its lock would still be rightly held.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Makes sure the child did leave its file behind, or the takeover below would prove nothing.
    ASSERT_TRUE(QFile::exists(path));

    InstanceLock lock(path);
    EXPECT_TRUE(lock.tryLock()) << lock.errorString().toStdString();
}

TEST_F(InstanceLockTest, ALockFileThatNoLiveProcessHoldsIsTakenWhateverItSays)
{
    // A process number with another host's name, the number of this live process, and text that is
    // no number at all.
    const QByteArray leftovers[] = {
        "999999\nquillfold\nanother-host\n",
        QByteArray::number(QCoreApplication::applicationPid()) + "\nquillfold\nthis-host\n",
        "not a process id",
    };
    for (const QByteArray &left : leftovers) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(left);
        file.close();
        // Goes out of scope at the end of each round, so the next one starts with the file unheld.
        InstanceLock lock(path);
        EXPECT_TRUE(lock.tryLock()) << left.toStdString() << lock.errorString().toStdString();
    }
}

TEST_F(InstanceLockTest, TheFolderIsMadeWhereItCanBe)
{
    // As on a first start, before the application's data folder exists.
    InstanceLock fresh(dir.filePath("data/quillfold/recovery.lock"));
    EXPECT_TRUE(fresh.tryLock()) << fresh.errorString().toStdString();

    // A file where the folder should be stops even root.
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString blocked = dir.filePath("file/quillfold/recovery.lock");
    InstanceLock lock(blocked);
    EXPECT_FALSE(lock.tryLock());
    EXPECT_FALSE(lock.isHeldElsewhere());
    EXPECT_TRUE(lock.errorString().contains(blocked)) << lock.errorString().toStdString();
    EXPECT_TRUE(lock.errorString().contains(qt_error_string(ENOTDIR)))
        << lock.errorString().toStdString();
}

// A home folder that a failing disk left read-only: the reason given is that one, whether the
// lock's folder is still to be made or there already.
TEST_F(InstanceLockTest, OnAReadOnlyFileSystemTheReasonIsThatOne)
{
    ScratchFileSystem home(64 * 1024);
    if (!home.isMounted())
        GTEST_SKIP() << home.whyNotMounted().toStdString();
    ASSERT_TRUE(QDir().mkpath(home.filePath("quillfold")));
    ASSERT_TRUE(home.makeReadOnly());
    for (const QString &folder : { QStringLiteral("quillfold"), QStringLiteral("missing") }) {
        InstanceLock lock(home.filePath(folder + "/recovery.lock"));
        EXPECT_FALSE(lock.tryLock());
        EXPECT_FALSE(lock.isHeldElsewhere());
        EXPECT_TRUE(lock.errorString().contains(qt_error_string(EROFS)))
            << lock.errorString().toStdString();
    }
}

} // namespace
