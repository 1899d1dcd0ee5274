// SPDX-License-Identifier: MIT
#pragma once

#include "content/contentsnapshot.h"
#include "content/filecodec.h"
#include "filefingerprint.h"

#include <QObject>
#include <QThreadPool>

/// What a recovery file holds: the path of the document's file (empty for an untitled one),
/// what was known of that file when the unsaved edits were made, and the document's three
/// texts in the document file format.
struct JournalEntry
{
    QString path;
    FileFingerprint file;
    QByteArray documentData;
};

/// The recovery files of documents with unsaved edits, one per document, in a folder that only
/// the user can read. They are encoded and written on a thread of their own, in the order asked,
/// so that typing never waits for the disk.
class RecoveryJournal : public QObject
{
    Q_OBJECT

public:
    /// A journal in `folder`, made when missing.
    explicit RecoveryJournal(const QString &folder, QObject *parent = nullptr);

    /// Waits for the writes that were asked for.
    ~RecoveryJournal() override;

    /// The folder in the application's data folder.
    static QString defaultFolder();

    /// A name for a new document's recovery file.
    static QString newId();

    QString folder() const { return m_folder; }
    QString filePath(const QString &id) const;

    /// Writes the recovery file of `id` in the background, turning the snapshot of the
    /// document's texts into sections there.
    void write(const QString &id, const QString &path, const FileFingerprint &file,
        ContentSnapshot snapshot);

    /// Removes the recovery file of `id` in the background, after the writes asked before.
    void remove(const QString &id);

    /// Waits until every write and removal asked for is done.
    void waitForWrites();

    /// The ids of the recovery files in the folder, oldest first.
    QStringList ids() const;

    /// Reads a recovery file; gives the reason when it is damaged, or an empty string.
    QString read(const QString &id, JournalEntry &entry) const;

    /// Moves a damaged recovery file aside, where it is never read again, and gives its new path.
    QString setAside(const QString &id);

    /// The bytes of a recovery file.
    static QByteArray encode(
        const QString &path, const FileFingerprint &file, const FileSections &sections);

    /// The entry of a recovery file's bytes; gives the reason when they are damaged.
    static QString decode(QByteArrayView bytes, JournalEntry &entry);

private:
    QString m_folder;
    QThreadPool m_writer;
};
