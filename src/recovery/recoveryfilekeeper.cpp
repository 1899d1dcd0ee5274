// SPDX-License-Identifier: MIT
#include "recoveryfilekeeper.h"

#include "content/content.h"
#include "recoveryfilestore.h"

#include <QTextDocument>

#include <utility>

RecoveryFileKeeper::RecoveryFileKeeper(RecoveryFileStore *store, const Content *content,
    std::function<DocumentState()> state, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_content(content)
    , m_state(std::move(state))
{
    for (const QTextDocument *pane :
        { content->doingString(), content->todoString(), content->distractionsString() })
        connect(pane, &QTextDocument::contentsChanged, this, &RecoveryFileKeeper::noteEdit);
    m_timer.setSingleShot(true);
    m_timer.setInterval(writeDelayMs);
    connect(&m_timer, &QTimer::timeout, this, &RecoveryFileKeeper::write);
    if (m_store)
        connect(m_store, &RecoveryFileStore::failureChanged, this, [this](const QString &id) {
            if (id == m_id)
                emit noticeChanged();
        });
}

void RecoveryFileKeeper::setId(const QString &id)
{
    m_id = id;
}

void RecoveryFileKeeper::noteEdit()
{
    m_discarded = false;
    m_pending = true;
    if (m_store && !m_timer.isActive())
        m_timer.start();
}

void RecoveryFileKeeper::write()
{
    m_timer.stop();
    if (!m_store || (!m_pending && !hasUnkeptEdits()))
        return;
    m_pending = false;
    const DocumentState document = m_state();
    if (document.modified && !m_discarded)
        m_store->write(idForWrite(), document.path, document.known, m_content->snapshot());
    else if (!m_id.isEmpty())
        m_store->remove(m_id);
}

void RecoveryFileKeeper::discard()
{
    m_timer.stop();
    m_discarded = true;
    if (m_store && !m_id.isEmpty())
        m_store->remove(m_id);
}

bool RecoveryFileKeeper::hasUnkeptEdits() const
{
    return m_store && !m_discarded && m_state().modified
        && (m_id.isEmpty() || m_store->failure(m_id).isFailure());
}

QString RecoveryFileKeeper::notice(const QString &documentName) const
{
    const RecoveryFileStore::Failure failure
        = m_store && !m_id.isEmpty() ? m_store->failure(m_id) : RecoveryFileStore::Failure();
    if (!failure.isFailure())
        return {};
    if (failure.tooLarge)
        return tr("“%1” is larger than 64 MiB: too large to keep in a recovery file or to save. "
                  "Cut it down to keep your edits.")
            .arg(documentName);
    return tr("Your unsaved edits to “%1” cannot be kept in a recovery file: %2. Save them to "
              "keep them.")
        .arg(documentName, failure.reason);
}

QString RecoveryFileKeeper::idForWrite()
{
    if (m_id.isEmpty())
        m_id = RecoveryFileStore::newId();
    return m_id;
}
