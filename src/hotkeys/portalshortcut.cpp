// SPDX-License-Identifier: MIT
#include "portalshortcut.h"

#include "portalshortcutsession.h"

#include <utility>

PortalShortcut::PortalShortcut(std::shared_ptr<PortalShortcutSession> session, const QString &id,
    const QString &description, QKeyCombination combination)
    : m_session(std::move(session))
    , m_id(id)
{
    m_session->addShortcut(id, description, combination);
    connect(m_session.get(), &PortalShortcutSession::activated, this, [this](const QString &id) {
        if (id == m_id)
            emit pressed();
    });
    connect(
        m_session.get(), &PortalShortcutSession::bindingsChanged, this, &PortalShortcut::update);
    connect(m_session.get(), &PortalShortcutSession::failed, this, &HotKeyBackend::failed);
}

void PortalShortcut::update()
{
    const QString keys = m_session->triggerDescription(m_id);
    if (std::exchange(m_keys, keys) != keys)
        emit keysChanged();
    const bool active = m_session->isBound(m_id);
    if (std::exchange(m_active, active) != active)
        emit activeChanged(active);
}
