// SPDX-License-Identifier: MIT
#include "filemonitor.h"

#include "content/filecodec.h"

#include <QFileInfo>

#include <utility>

namespace {

// Another program's save often comes as several events (truncate, write, rename); the file is
// compared once they have settled.
constexpr int settleMs = 150;

// A file that is changed or missing is looked at again this often, until that many looks in a
// row found it as before.
constexpr int recheckMs = 400;
constexpr int recheckLimit = 5;

} // namespace

// The watcher is a child so that a test can find it and silence it, as a dropped watch is.
FileMonitor::FileMonitor(QObject *parent)
    : QObject(parent)
    , m_watcher(this)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleMs);
    connect(&m_settle, &QTimer::timeout, this, [this] { check(std::exchange(m_nextCheck, {})); });
    m_recheck.setSingleShot(true);
    m_recheck.setInterval(recheckMs);
    connect(&m_recheck, &QTimer::timeout, this, [this] { check(Compare::ByBytes); });
    // An event on the file may be a rewrite in place within the file system's time step,
    // which leaves size and time as they were; one elsewhere in the folder rarely concerns it.
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this] {
        m_nextCheck = Compare::ByBytes;
        m_settle.start();
    });
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { m_settle.start(); });
}

// The watches of the same file stay: their events that are still on the way may tell of a
// change made after the file was read. A look by stat soon after covers a change made before
// the watch began.
void FileMonitor::setFile(const QString &path, const FileFingerprint &known)
{
    if (path != m_path) {
        if (!m_watcher.files().isEmpty())
            m_watcher.removePaths(m_watcher.files());
        if (!m_watcher.directories().isEmpty())
            m_watcher.removePaths(m_watcher.directories());
        m_path = path;
    }
    m_known = known;
    m_seen = known;
    m_state = State::Unchanged;
    m_recheck.stop();
    if (m_path.isEmpty()) {
        m_settle.stop();
        return;
    }
    watch();
    m_settle.start();
}

FileMonitor::State FileMonitor::check(Compare how)
{
    if (m_path.isEmpty())
        return State::Unchanged;
    watch();
    const FileFingerprint before = m_seen;
    const State state = compare(how);
    const bool asBefore = state == m_state && m_seen == before;
    const bool report
        = state != m_state || (state == State::Changed && m_seen.sha256 != m_reportedSha256);
    m_state = state;
    if (report)
        m_reportedSha256 = m_seen.sha256;
    recheckUntilSettled(asBefore);
    // Last: the document may read the file again in answer, and set what is known anew.
    if (report)
        emit stateChanged(state);
    return state;
}

// By stat, the bytes are read only when the file system tells another size, time or file
// number than both what is known and what the last check read, so that events in a busy folder
// cost one stat each.
FileMonitor::State FileMonitor::compare(Compare how)
{
    const FileFingerprint now = FileFingerprint::stat(m_path);
    if (!now.exists()) {
        m_seen = {};
        return State::Missing;
    }
    if (how == Compare::ByStat && now.sameStat(m_known))
        return State::Unchanged;
    if (how == Compare::ByStat && m_seen.isValid() && now.sameStat(m_seen))
        return m_state;
    const Result<QByteArray> read = FileFingerprint::readStable(m_path, m_seen, maxFileSize);
    if (!m_seen.exists())
        return State::Missing;
    if (!read.ok() || m_seen.sha256 != m_known.sha256)
        return State::Changed;
    // Only touched: what the file system tells now is the known state from now on.
    m_known = m_seen;
    return State::Unchanged;
}

// Another program's last step may bring no event (the watch went with the file it watched, or
// could not be made again), so a file that is not as known is looked at again until it stays
// as it is; one that is as known costs nothing between events.
void FileMonitor::recheckUntilSettled(bool asBefore)
{
    m_checksAsBefore = asBefore ? m_checksAsBefore + 1 : 0;
    if (m_state != State::Unchanged && m_checksAsBefore < recheckLimit)
        m_recheck.start();
    else
        m_recheck.stop();
}

// A file replaced by a rename is a new file to the watcher, which dropped the old one; a
// folder deleted and made anew is a new folder to it.
void FileMonitor::watch()
{
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!m_watcher.directories().contains(folder) && QFileInfo::exists(folder))
        m_watcher.addPath(folder);
    if (!m_watcher.files().contains(m_path) && QFileInfo::exists(m_path))
        m_watcher.addPath(m_path);
}
