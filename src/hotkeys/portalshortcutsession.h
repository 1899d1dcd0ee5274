// SPDX-License-Identifier: MIT
#pragma once

#include <QDBusObjectPath>
#include <QKeyCombination>
#include <QList>
#include <QObject>
#include <QVariantMap>

class QDBusMessage;

/// The one desktop portal session that binds all of the application's global shortcuts. Its
/// handle token is the same at every start, so the desktop keeps the keys the user chose for
/// it. The shortcuts added before the event loop next runs are bound with one request.
class PortalShortcutSession : public QObject
{
    Q_OBJECT

public:
    PortalShortcutSession();
    ~PortalShortcutSession() override;

    /// Adds a shortcut with an id, a text that says what it does and the combination the
    /// application would like; added after binding began, it is bound with another request.
    void addShortcut(const QString &id, const QString &description, QKeyCombination combination);

    /// True once the portal has listed the shortcut as bound.
    bool isBound(const QString &id) const;

    /// The keys the desktop chose for the shortcut, as the desktop names them; empty while
    /// unbound or when the desktop did not say.
    QString triggerDescription(const QString &id) const;

    /// True when the session bus has a desktop portal that offers global shortcuts.
    static bool isAvailable();

    /// Gives the portal the application's id through the host registry, where the portal has
    /// one; this must come before any other portal call on the connection. False where there
    /// is no registry or the portal refused.
    static bool registerApplication(const QString &applicationId);

    /// The portal's trigger text of a combination, such as "CTRL+SHIFT+k".
    static QString portalTrigger(QKeyCombination combination);

signals:
    void activated(const QString &id);
    /// The portal could not make the session or bind any shortcut, for a reason other than the
    /// user's refusal: it is of no use in this session.
    void failed();
    /// Which shortcuts are bound, or with which keys, changed.
    void bindingsChanged();

private slots:
    void onSessionCreated(uint response, const QVariantMap &results);
    void onShortcutsBound(uint response, const QVariantMap &results);
    void onActivated(const QDBusObjectPath &session, const QString &id, qulonglong timestamp,
        const QVariantMap &options);
    void onShortcutsChanged(const QDBusMessage &message);

private:
    struct Shortcut
    {
        QString id;
        QString description;
        QKeyCombination combination;
        bool bound = false;
        bool warned = false;
        QString trigger;
    };

    void createSession();
    void bindShortcuts();
    QVariant shortcutList() const;
    const Shortcut *find(const QString &id) const;
    void noteBound(const QVariant &list);
    void callWithRequest(const QString &method, QList<QVariant> arguments,
        const QVariantMap &options, const char *responseSlot);
    void warnUnbound();
    void fail();

    QList<Shortcut> m_shortcuts;
    QDBusObjectPath m_session;
    bool m_bindQueued = false;
};
