// SPDX-License-Identifier: MIT
#pragma once

#include "base/filefingerprint.h"
#include "content/contentsnapshot.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QThreadPool>

struct RecoveryFile;

/// The recovery files of documents with unsaved edits, one per document, in a folder that only
/// the user can read. They are encoded and written on a thread of their own, in the order asked,
/// so that typing never waits for the disk. A write that fails is kept as the document's
/// failure until a later write succeeds, so that the user can be told.
class RecoveryFileStore : public QObject
{
    Q_OBJECT

public:
    /// Why the unsaved edits of a document are not in its recovery file.
    struct Failure
    {
        QString reason;
        /// The document is larger than a file may be, so it can neither be kept nor saved.
        bool tooLarge = false;

        bool isFailure() const { return !reason.isEmpty(); }
    };

    /// A store in `folder`, made when missing. A folder that is a symbolic link, that
    /// belongs to another user, or that others may read and that cannot be made private is
    /// refused: nothing is read from it or written to it, and every write fails.
    explicit RecoveryFileStore(const QString &folder, QObject *parent = nullptr);

    /// Waits for the writes that were asked for.
    ~RecoveryFileStore() override;

    /// The folder in the application's data folder.
    static QString defaultFolder();

    /// A name for a new document's recovery file.
    static QString newId();

    QString folder() const { return m_folder; }
    QString filePath(const QString &id) const;

    /// Why the folder is refused, or an empty string.
    QString folderError() const { return m_folderError; }

    /// Refuses the folder from now on for `reason`, a clause, unless it is refused already:
    /// nothing is read from it or written to it. Called before any write.
    void refuse(const QString &reason);

    /// Writes the recovery file of `id` in the background, turning the snapshot of the
    /// document's texts into sections there.
    void write(const QString &id, const QString &path, const FileFingerprint &known,
        ContentSnapshot snapshot);

    /// Removes the recovery file of `id` in the background, after the writes asked before.
    void remove(const QString &id);

    /// Waits until every write and removal asked for is done.
    void waitForWrites();

    /// Why the last write of `id` that is done failed; no failure once one succeeds, or the
    /// file is removed.
    Failure failure(const QString &id) const;

    /// The ids of the recovery files in the folder, oldest first: only regular files of the
    /// user's own, no symbolic links.
    QStringList ids() const;

    /// Reads a recovery file into `file`, as decodeRecoveryFile() does; one that cannot be read
    /// counts as damaged.
    Result<> read(const QString &id, RecoveryFile &file) const;

    /// Moves a recovery file aside, where it is never read again: a damaged one, or one left
    /// behind by a newer one of the same document. Gives its new path.
    Result<QString> setAside(const QString &id, const QString &why) const;

    /// What a set-aside file's name ends with, for a damaged and for an older file.
    static const QString damaged;
    static const QString older;

signals:
    /// The failure of `id` changed: a write failed, or succeeded after a failure.
    void failureChanged(const QString &id);

private:
    void setFailure(const QString &id, const Failure &failure);

    QString m_folder;
    QString m_folderError;
    QThreadPool m_writer;
    mutable QMutex m_failuresLock;
    QHash<QString, Failure> m_failures;
};
