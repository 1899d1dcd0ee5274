// SPDX-License-Identifier: MIT
#include "filemonitor.h"

#include "platform/safefile.h"

#include <QFile>
#include <QFileInfo>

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
    connect(&m_settle, &QTimer::timeout, this, &FileMonitor::check);
    const auto settle = [this] { m_settle.start(); };
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, settle);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, settle);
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

FileMonitor::State FileMonitor::check()
{
    if (m_path.isEmpty())
        return State::Unchanged;
    watch();
    const State state = compare();
    if (state != m_state) {
        m_state = state;
        emit stateChanged(state);
    }
    return state;
}

// The bytes are read only when the size or the time differ from both what is known and what
// the last check saw, so that events in a busy folder cost one stat each.
FileMonitor::State FileMonitor::compare()
{
    const QFileInfo info(m_path);
    if (!info.exists())
        return State::Missing;
    const FileFingerprint stat { info.size(), info.lastModified(), {} };
    if (stat.sameStat(m_known))
        return State::Unchanged;
    if (stat.sameStat(m_seen) && m_state != State::Missing)
        return m_state;
    QFile file(m_path);
    QByteArray bytes;
    if (!file.open(QIODevice::ReadOnly) || !readWholeFile(file, bytes).isEmpty())
        return State::Changed;
    m_seen = FileFingerprint::of(m_path, bytes);
    if (m_seen.sha256 != m_known.sha256)
        return State::Changed;
    // Only touched: the new time is the known one from now on.
    m_known = m_seen;
    return State::Unchanged;
}

// A file replaced by a rename is a new file to the watcher, which dropped the old one.
void FileMonitor::watch()
{
    if (!m_watcher.files().contains(m_path) && QFileInfo::exists(m_path))
        m_watcher.addPath(m_path);
}
