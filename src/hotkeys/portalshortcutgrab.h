// SPDX-License-Identifier: MIT
#pragma once

#include "shortcutgrab.h"

#include <QKeyCombination>

#include <memory>

class PortalShortcutSession;

/// A key combination bound through the desktop portal's global shortcuts, for Wayland
/// desktops that offer them. All grabs share one portal session, in which the portal asks the
/// user once to confirm or change the keys, and reports each press.
class PortalShortcutGrab : public ShortcutGrab
{
    Q_OBJECT

public:
    PortalShortcutGrab(std::shared_ptr<PortalShortcutSession> session, const QString &id,
        const QString &description, QKeyCombination combination);

    bool isActive() const override { return m_active; }
    QString triggerDescription() const override { return m_trigger; }

private:
    void update();

    std::shared_ptr<PortalShortcutSession> m_session;
    QString m_id;
    bool m_active = false;
    QString m_trigger;
};
