// SPDX-License-Identifier: MIT
#include "documentrecovery.h"

#include "documentprompts.h"
#include "recovery/recoveryfilestore.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <utility>

// A recovery file to offer, with what the user should know of it.
struct DocumentRecovery::Offer
{
    QString id;
    RecoveryFile file;
    QString remark;
};

DocumentRecovery::DocumentRecovery(
    RecoveryFileStore *store, DocumentPrompts *prompts, OpenRecovered open)
    : m_store(store)
    , m_prompts(prompts)
    , m_open(std::move(open))
{}

void DocumentRecovery::offerRecoveryFiles()
{
    if (const QString error = m_store->folderError(); !error.isEmpty()) {
        m_prompts->showError(nullptr,
            tr("Unsaved edits cannot be kept in recovery files: the folder “%1” is refused, as "
               "%2.")
                .arg(m_store->folder(), error));
        return;
    }
    for (const Offer &recoverable : readNewestSettingOlderAside())
        offer(recoverable);
}

// The readable recovery files, oldest first, one per document file: the newest of each. The
// older ones of a document are set aside, and the offer of the newest says where they went.
QList<DocumentRecovery::Offer> DocumentRecovery::readNewestSettingOlderAside()
{
    QList<Offer> offers;
    QHash<QString, qsizetype> newestOfPath;
    QStringList ids = m_store->ids();
    std::reverse(ids.begin(), ids.end());
    for (const QString &id : std::as_const(ids)) {
        RecoveryFile file;
        if (!readOrReportAndSetAside(id, file))
            continue;
        const qsizetype newer = file.path.isEmpty() ? -1 : newestOfPath.value(file.path, -1);
        if (newer < 0) {
            if (!file.path.isEmpty())
                newestOfPath.insert(file.path, offers.size());
            offers.append({ id, file, QString() });
            continue;
        }
        const Result<QString> aside = m_store->setAside(id, RecoveryFileStore::older);
        offers[newer].remark += u'\n'
            + (aside.ok() ? tr("An older recovery file of it is kept as “%1”.").arg(aside.value())
                          : tr("An older recovery file of it stays as “%1”: %2.")
                                .arg(m_store->filePath(id), aside.error()));
    }
    std::reverse(offers.begin(), offers.end());
    return offers;
}

// Reads a recovery file; one that cannot be recovered is reported, and a damaged one set aside.
bool DocumentRecovery::readOrReportAndSetAside(const QString &id, RecoveryFile &file)
{
    const Result<> read = m_store->read(id, file);
    if (read.ok())
        return true;
    const QString path = m_store->filePath(id);
    if (file.status == RecoveryFile::Status::Newer) {
        m_prompts->showError(nullptr,
            tr("The recovery file “%1” comes from a newer Quillfold, which can recover it. It is "
               "left as it is.")
                .arg(path));
        return false;
    }
    const Result<QString> aside = m_store->setAside(id, RecoveryFileStore::damaged);
    m_prompts->showError(nullptr,
        aside.ok() ? tr("A recovery file could not be read: %1. It is kept as “%2”.")
                         .arg(read.error(), aside.value())
                   : tr("The recovery file “%1” could not be read: %2. It could not be set "
                        "aside either: %3.")
                         .arg(path, read.error(), aside.error()));
    return false;
}

void DocumentRecovery::offer(const Offer &recoverable)
{
    const RecoveryFile &file = recoverable.file;
    const QString name = file.path.isEmpty() ? tr("Untitled") : QFileInfo(file.path).fileName();
    QString remark = recoverable.remark;
    if (file.status == RecoveryFile::Status::Incomplete) {
        const QString incomplete = tr("Its recovery file is incomplete: %1. Only what it holds "
                                      "can be recovered.");
        remark.prepend(incomplete.arg(file.incompleteReason));
    }
    if (!m_prompts->askToRecover(name, remark.trimmed())) {
        m_store->remove(recoverable.id);
        return;
    }
    m_open(recoverable.id, file);
}
