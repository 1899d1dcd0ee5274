// SPDX-License-Identifier: MIT
#pragma once

#include "recovery/recoveryfile.h"

#include <QCoreApplication>
#include <QList>

#include <functional>

class DocumentPrompts;
class RecoveryFileStore;

/// Offers the documents of the recovery files that an earlier run left, one by one, at start.
/// A damaged recovery file is reported and set aside, one of a newer version is reported and
/// left alone, and of two files of one document the newer is offered and the older set aside.
/// A document the user recovers is opened through a callback; one the user declines loses its
/// recovery file.
class DocumentRecovery
{
    Q_DECLARE_TR_FUNCTIONS(DocumentRecovery)

public:
    /// Opens a document with the texts of the recovery file `id`, which it keeps from then on.
    using OpenRecovered = std::function<void(const QString &id, const RecoveryFile &file)>;

    DocumentRecovery(RecoveryFileStore *store, DocumentPrompts *prompts, OpenRecovered open);

    /// Offers each document, oldest first; reports a refused recovery folder instead.
    void offerRecoveryFiles();

private:
    struct Offer;
    QList<Offer> readNewestSettingOlderAside();
    bool readOrReportAndSetAside(const QString &id, RecoveryFile &file);
    void offer(const Offer &recoverable);

    RecoveryFileStore *m_store;
    DocumentPrompts *m_prompts;
    OpenRecovered m_open;
};
