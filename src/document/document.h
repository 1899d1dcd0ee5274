// SPDX-License-Identifier: MIT
#pragma once

#include "content/filecodec.h"
#include "filemonitor.h"
#include "pane.h"

#include <QFileDevice>
#include <QObject>

#include <memory>

class Content;
class QSettings;
class RecoveryFileKeeper;
class RecoveryFileStore;
class SingleWindowController;
struct RecoveryFile;

/// One document: its Content, the file it was read from or saved to, and its window. It is
/// modified while any of its panes holds an edit that is not saved. Its unsaved edits are kept
/// in a recovery file, and its file is watched for other programs' changes.
class Document : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Content *content READ content CONSTANT)

public:
    /// A document whose unsaved edits go to a recovery file in `store`, when given.
    explicit Document(RecoveryFileStore *store = nullptr, QObject *parent = nullptr);
    ~Document() override;

    Content *content() const { return m_content; }
    /// The keeping of the unsaved edits in a recovery file.
    RecoveryFileKeeper *recoveryFile() const { return m_recoveryFile; }
    QString filePath() const { return m_filePath; }

    /// The file's name, or "Untitled".
    QString displayName() const;

    /// Where Save proposes to write a document that has no file yet; empty for the usual name.
    QString proposedFilePath() const { return m_proposedFilePath; }
    void setProposedFilePath(const QString &path) { m_proposedFilePath = path; }

    bool isModified() const;

    /// Reads a file into the Content; a refused file leaves the document as it was.
    Result<> read(const QString &path);

    /// Writes the Content to a file atomically: a failed save leaves the old file whole and
    /// the document modified.
    Result<> save(const QString &path);

    /// Reads the document's file again, dropping the changes since it was saved; each pane's
    /// caret stays on its line where that line still exists.
    Result<> revert();

    /// Takes the texts of a recovery file, modified, with the recovery file as its own.
    void recover(const QString &id, const RecoveryFile &file);

    /// Compares the document's file with the one last read or saved, now.
    FileMonitor::State checkFile(FileMonitor::Compare how = FileMonitor::Compare::ByStat);

    /// Makes the document's window, with its panes showing the Content.
    void makeWindow(QSettings *settings);
    SingleWindowController *window() const { return m_window.get(); }

    /// Focuses the pane in the document's window, with its caret scrolled into view.
    void enableWindow(Pane pane);

    /// Puts the countdown's time left, such as "24:59", before the name in the window title;
    /// an empty one leaves the plain name.
    void setTimeLeft(const QString &timeLeft);

signals:
    void modifiedChanged(bool modified);

private:
    void setModified(bool modified);
    void setFile(const QString &path, QByteArrayView bytes);
    void setFile(const QString &path, const FileFingerprint &file);
    void updateTitle();
    void fileStateChanged(FileMonitor::State state);
    void markFileMissing();
    bool holdsUserEdits();
    void showNotice(const QString &notice);
    void updateNotice();

    Content *m_content;
    QString m_filePath;
    std::unique_ptr<SingleWindowController> m_window;
    RecoveryFileKeeper *m_recoveryFile;
    FileMonitor m_fileMonitor;
    /// The permissions the file had when last read or saved.
    QFileDevice::Permissions m_filePermissions;
    QString m_notice;
    // The text when the file went missing from under an unmodified document; empty otherwise.
    QByteArray m_textWhenFileWentMissing;
    QString m_timeLeft;
    QString m_proposedFilePath;
};
