// SPDX-License-Identifier: MIT
#pragma once

#include "shortcutgrab.h"

#include <QDBusObjectPath>
#include <QKeyCombination>
#include <QVariantMap>

/// A key combination bound through the desktop portal's global shortcuts, for Wayland
/// desktops that offer them: the portal asks the user to confirm or change the key, and
/// reports each press.
class PortalShortcutGrab : public ShortcutGrab
{
    Q_OBJECT

public:
    explicit PortalShortcutGrab(QKeyCombination combination);
    ~PortalShortcutGrab() override;

    bool isActive() const override { return m_active; }

    /// True when the session bus has a desktop portal that offers global shortcuts.
    static bool isAvailable();

    /// The portal's trigger text of a combination, such as "CTRL+SHIFT+k".
    static QString portalTrigger(QKeyCombination combination);

private slots:
    void onSessionCreated(uint response, const QVariantMap &results);
    void onShortcutsBound(uint response, const QVariantMap &results);
    void onActivated(const QDBusObjectPath &session, const QString &id, qulonglong timestamp,
        const QVariantMap &options);

private:
    void callWithRequest(const QString &method, QList<QVariant> arguments,
        const QVariantMap &options, const char *responseSlot);
    void setActive(bool active);
    void warnUnbound();

    QKeyCombination m_combination;
    QString m_id;
    QDBusObjectPath m_session;
    bool m_active = false;
};
