// SPDX-License-Identifier: MIT
#pragma once

#include "hotkeybackend.h"

#include <QKeyCombination>
#include <QStringList>

class QDBusMessage;
class QKeySequence;

/// A hot key registered as a shortcut with KDE's global shortcut service, kglobalaccel, under the
/// application's id, as KDE's own applications register theirs: the keys show in System
/// Settings, where the user may change them, and the service keeps the user's choice.
class KGlobalAccelShortcut : public HotKeyBackend
{
    Q_OBJECT

public:
    KGlobalAccelShortcut(
        QKeyCombination combination, const QString &id, const QString &description);
    ~KGlobalAccelShortcut() override;

    bool isActive() const override { return m_active; }
    QString keys() const override { return m_keys; }

    /// True when the session bus has kglobalaccel, running or ready to start.
    static bool isAvailable();

private slots:
    void onPressed(const QString &component, const QString &action, qlonglong timestamp);
    void onShortcutsChanged(const QDBusMessage &message);

private:
    using ReplyHandler = void (KGlobalAccelShortcut::*)(const QDBusMessage &reply);

    void call(const QString &method, const QVariantList &arguments, ReplyHandler onReply);
    void onRegistered(const QDBusMessage &reply);
    void onKeysSet(const QDBusMessage &reply);
    void setKeys(const QList<QKeySequence> &keys);
    void fail(const QString &error);

    QKeyCombination m_combination;
    QStringList m_actionId;
    bool m_active = false;
    QString m_keys;
    // Set once the keys were asked to be made present: from then on they are made inactive
    // again when the shortcut goes.
    bool m_present = false;
    bool m_failed = false;
};
