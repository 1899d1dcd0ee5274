// SPDX-License-Identifier: MIT
#pragma once

#include "base/filefingerprint.h"

#include <QObject>
#include <QTimer>

#include <functional>

class Content;
class RecoveryFileStore;

/// One document's keeping of its unsaved edits in a recovery file of the store: an edit is
/// written within writeDelayMs, a save, a revert or a discard removes the file, and a write
/// that failed gives a notice until a later one succeeds. Without a store it keeps nothing.
class RecoveryFileKeeper : public QObject
{
    Q_OBJECT

public:
    /// The longest an edit waits before it is written to the recovery file.
    static constexpr int writeDelayMs = 2000;

    /// What the document tells of itself when its recovery file is written.
    struct DocumentState
    {
        bool modified = false;
        /// The document's file, empty for an untitled document, and what was known of it.
        QString path;
        FileFingerprint known;
    };

    /// Keeps the edits of `content` in `store`, when given; `state` tells of the document at the
    /// time of each write.
    RecoveryFileKeeper(RecoveryFileStore *store, const Content *content,
        std::function<DocumentState()> state, QObject *parent = nullptr);

    /// The id of the recovery file in the store; empty until the first write.
    QString id() const { return m_id; }

    /// Keeps the edits in the recovery file `id` from now on: the file a document was recovered
    /// from.
    void setId(const QString &id);

    /// Notes an edit, which is written within writeDelayMs.
    void noteEdit();

    /// Writes the unsaved edits to the recovery file now, or removes it when there are none;
    /// does nothing when no edit came since the last write and that write did not fail.
    void write();

    /// Removes the recovery file; the next edit writes it again.
    void discard();

    /// Whether the document has unsaved edits that its recovery file could not take.
    bool hasUnkeptEdits() const;

    /// What the user should know of the recovery file of the document named `documentName`:
    /// why it cannot keep the unsaved edits, or an empty string.
    QString notice(const QString &documentName) const;

signals:
    /// The notice may have changed: a write failed, or succeeded after a failure.
    void noticeChanged();

private:
    QString idForWrite();

    RecoveryFileStore *m_store;
    const Content *m_content;
    std::function<DocumentState()> m_state;
    QString m_id;
    bool m_discarded = false;
    // An edit came since the recovery file was last written or removed.
    bool m_pending = false;
    QTimer m_timer;
};
