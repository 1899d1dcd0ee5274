// SPDX-License-Identifier: MIT
#pragma once

#include "hotkeybackend.h"

#include <QKeyCombination>

#include <memory>

class PortalShortcutSession;

/// A hot key bound as one of the desktop portal's global shortcuts, for Wayland desktops that
/// offer them. All of the application's share one portal session, in which the portal asks the
/// user once to confirm or change the keys, and reports each press.
class PortalShortcut : public HotKeyBackend
{
    Q_OBJECT

public:
    PortalShortcut(std::shared_ptr<PortalShortcutSession> session, const QString &id,
        const QString &description, QKeyCombination combination);

    bool isActive() const override { return m_active; }
    QString keys() const override { return m_keys; }

private:
    void update();

    std::shared_ptr<PortalShortcutSession> m_session;
    QString m_id;
    bool m_active = false;
    QString m_keys;
};
