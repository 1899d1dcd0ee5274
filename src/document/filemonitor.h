// SPDX-License-Identifier: MIT
#pragma once

#include "base/filefingerprint.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

/// Watches a document's file for changes made by other programs: the file itself, and its
/// folder, so that a file replaced by a rename, or deleted and written anew, stays watched.
/// A change counts only when the bytes differ from the ones last read or written, and each new
/// version of a changed file counts again, so that a file written in steps is seen in its last.
///
/// The bytes are read again after an event on the file itself, before a save, and on the looks
/// that follow for a while after a change; otherwise the file system's size, time and file
/// number tell whether they may have changed.
class FileMonitor : public QObject
{
    Q_OBJECT

public:
    enum class State { Unchanged, Changed, Missing };
    Q_ENUM(State)

    /// How a check compares: by what the file system tells, reading the bytes only when that
    /// differs, or by the bytes themselves.
    enum class Compare { ByStat, ByBytes };

    explicit FileMonitor(QObject *parent = nullptr);

    /// Watches `path`, known to hold what `known` describes, from now on. An empty path stops
    /// the watch.
    void setFile(const QString &path, const FileFingerprint &known);

    const FileFingerprint &known() const { return m_known; }
    State state() const { return m_state; }

    /// Compares the file with what is known now, and gives the outcome.
    State check(Compare how = Compare::ByStat);

signals:
    /// A check found the file in another state than the one before, or still changed but with
    /// other bytes than when this was last emitted.
    void stateChanged(FileMonitor::State state);

private:
    State compare(Compare how);
    void recheckUntilSettled(bool asBefore);
    void watch();

    QString m_path;
    FileFingerprint m_known;
    FileFingerprint m_seen;
    QByteArray m_reportedSha256;
    State m_state = State::Unchanged;
    Compare m_nextCheck = Compare::ByStat;
    int m_checksAsBefore = 0;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    QTimer m_recheck;
};
