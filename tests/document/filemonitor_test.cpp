// SPDX-License-Identifier: MIT
#include "document/filemonitor.h"
#include "fixtures.h"

#include <QFile>
#include <QFileSystemWatcher>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Replaces the file by a rename, as editors and file-sync tools do.
void replace(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    ASSERT_TRUE(file.commit());
}

class FileMonitorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        writeFile(path, original);
        monitor.setFile(path, FileFingerprint::of(path, original));
    }

    // Waits for the watch to report `state`.
    void expectReported(FileMonitor::State state)
    {
        EXPECT_TRUE(spy.wait(5000));
        ASSERT_FALSE(spy.isEmpty());
        EXPECT_EQ(spy.last().at(0).value<FileMonitor::State>(), state);
        spy.clear();
    }

    QTemporaryDir dir;
    const QString path = dir.filePath("day.quillfold");
    const QByteArray original = documentFile("- a");
    FileMonitor monitor;
    QSignalSpy spy { &monitor, &FileMonitor::stateChanged };
};

TEST_F(FileMonitorTest, AChangeInPlaceIsReported)
{
    writeFile(path, documentFile("- a", "b"));
    expectReported(FileMonitor::State::Changed);
    EXPECT_EQ(monitor.state(), FileMonitor::State::Changed);
}

TEST_F(FileMonitorTest, AFileReplacedByARenameStaysWatched)
{
    replace(path, documentFile("- b"));
    expectReported(FileMonitor::State::Changed);
    // Read again, as an unmodified document does, then replaced once more.
    monitor.setFile(path, FileFingerprint::of(path, documentFile("- b")));
    replace(path, documentFile("- c"));
    expectReported(FileMonitor::State::Changed);
}

TEST_F(FileMonitorTest, AFileDeletedThenWrittenAnewIsMissingThenBack)
{
    QFile::remove(path);
    expectReported(FileMonitor::State::Missing);
    writeFile(path, original);
    expectReported(FileMonitor::State::Unchanged);
}

TEST_F(FileMonitorTest, TheSameBytesWithANewTimeAreNoChange)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(
        QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    file.close();
    EXPECT_EQ(monitor.check(), FileMonitor::State::Unchanged);
    EXPECT_TRUE(monitor.known().sameStat(FileFingerprint::stat(path)));
    EXPECT_TRUE(spy.isEmpty());
}

TEST_F(FileMonitorTest, ACheckFindsAChangeTheWatchHasNotReportedYet)
{
    writeFile(path, documentFile("- a", "b"));
    EXPECT_EQ(monitor.check(), FileMonitor::State::Changed);
    EXPECT_EQ(spy.count(), 1);
}

// Another program writes the file in steps, and only the last is a whole document: each
// version is reported, also while the file stays changed, and a file only touched is not.
TEST_F(FileMonitorTest, EachNewVersionOfAChangedFileIsReported)
{
    writeFile(path, "- a");
    expectReported(FileMonitor::State::Changed);
    writeFile(path, documentFile("- a", "b"));
    expectReported(FileMonitor::State::Changed);
    writeFile(path, documentFile("- a", "b"));
    EXPECT_EQ(monitor.check(FileMonitor::Compare::ByBytes), FileMonitor::State::Changed);
    EXPECT_TRUE(spy.isEmpty());
}

// The last step of a change may bring no event, as when the watch is dropped: a changed file
// is looked at again until it stays as it is.
TEST_F(FileMonitorTest, AChangedFileIsLookedAtAgainWithoutEvents)
{
    writeFile(path, "- a");
    EXPECT_EQ(monitor.check(), FileMonitor::State::Changed);
    spy.clear();
    auto *watcher = monitor.findChild<QFileSystemWatcher *>();
    ASSERT_NE(watcher, nullptr);
    watcher->blockSignals(true);
    writeFile(path, documentFile("- a", "b"));
    expectReported(FileMonitor::State::Changed);
    writeFile(path, original);
    expectReported(FileMonitor::State::Unchanged);
}

} // namespace
