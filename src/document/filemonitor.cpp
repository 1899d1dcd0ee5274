// SPDX-License-Identifier: MIT
#include "filemonitor.h"

#include "base/safefile.h"

#include <QFileInfo>

#include <utility>

namespace {

// Another program's save often comes as several events (truncate, write, rename); the file is
// compared once they have settled.
constexpr int settleMs = 150;

} // namespace

FileMonitor::FileMonitor(QObject *parent)
    : QObject(parent)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleMs);
    connect(&m_settle, &QTimer::timeout, this, [this] { check(std::exchange(m_nextCheck, {})); });
    // An event on the file may be a rewrite in place within the file system's time step,
    // which leaves size and time as they were; one elsewhere in the folder rarely concerns it.
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this] {
        m_nextCheck = Compare::ByBytes;
        m_settle.start();
    });
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { m_settle.start(); });
}

void FileMonitor::setFile(const QString &path, const FileFingerprint &known)
{
    if (!m_watcher.files().isEmpty())
        m_watcher.removePaths(m_watcher.files());
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    m_path = path;
    m_known = known;
    m_seen = known;
    m_state = State::Unchanged;
    if (m_path.isEmpty())
        return;
    m_watcher.addPath(QFileInfo(m_path).absolutePath());
    watch();
}

FileMonitor::State FileMonitor::check(Compare how)
{
    if (m_path.isEmpty())
        return State::Unchanged;
    watch();
    const State state = compare(how);
    if (state != m_state) {
        m_state = state;
        emit stateChanged(state);
    }
    return state;
}

// By stat, the bytes are read only when the file system tells another size, time or file
// number than both what is known and what the last check saw, so that events in a busy folder
// cost one stat each.
FileMonitor::State FileMonitor::compare(Compare how)
{
    const FileFingerprint now = FileFingerprint::stat(m_path);
    if (!now.exists())
        return State::Missing;
    if (how == Compare::ByStat && now.sameStat(m_known))
        return State::Unchanged;
    if (how == Compare::ByStat && now.sameStat(m_seen) && m_state != State::Missing)
        return m_state;
    QByteArray bytes;
    if (!readWholeFile(m_path, bytes).isEmpty())
        return State::Changed;
    m_seen = FileFingerprint::of(m_path, bytes);
    if (m_seen.sha256 != m_known.sha256)
        return State::Changed;
    // Only touched: what the file system tells now is the known state from now on.
    m_known = m_seen;
    return State::Unchanged;
}

// A file replaced by a rename is a new file to the watcher, which dropped the old one.
void FileMonitor::watch()
{
    if (!m_watcher.files().contains(m_path) && QFileInfo::exists(m_path))
        m_watcher.addPath(m_path);
}
