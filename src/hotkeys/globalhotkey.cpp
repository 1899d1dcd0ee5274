// SPDX-License-Identifier: MIT
#include "globalhotkey.h"

#include "base/applicationid.h"
#include "hotkeybackend.h"
#include "kglobalaccelshortcut.h"
#include "portalshortcut.h"
#include "portalshortcutsession.h"

#include <QGuiApplication>

#ifdef QUILLFOLD_HAVE_XCB
#include "xcbkeygrab.h"
#endif

namespace {

using Backend = GlobalHotKey::Backend;

// In a Wayland session, grabs of the X server reach only its own programs' windows, so the
// portal is the one way there even for a program that runs on XWayland.
bool inWaylandSession()
{
    return qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

Backend detectBackend()
{
    if (inWaylandSession()) {
        PortalShortcutSession::registerApplication(applicationId());
        return PortalShortcutSession::isAvailable() ? Backend::Portal : Backend::None;
    }
#ifdef QUILLFOLD_HAVE_XCB
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return Backend::X11;
#endif
    return Backend::None;
}

// The hot keys that exist at once share one portal session; it closes with the last of them.
std::shared_ptr<PortalShortcutSession> portalSession()
{
    static std::weak_ptr<PortalShortcutSession> shared;
    std::shared_ptr<PortalShortcutSession> session = shared.lock();
    if (!session) {
        session = std::make_shared<PortalShortcutSession>();
        shared = session;
    }
    return session;
}

std::unique_ptr<HotKeyBackend> makeBackend(
    Backend backend, QKeyCombination combination, const QString &id, const QString &description)
{
    switch (backend) {
#ifdef QUILLFOLD_HAVE_XCB
    case Backend::X11:
        return std::make_unique<XcbKeyGrab>(combination, id);
#endif
    case Backend::Portal:
        return std::make_unique<PortalShortcut>(portalSession(), id, description, combination);
    case Backend::KGlobalAccel:
        return std::make_unique<KGlobalAccelShortcut>(combination, id, description);
    default:
        return nullptr;
    }
}

} // namespace

GlobalHotKey::GlobalHotKey(Backend backend, QKeyCombination combination, const QString &id,
    const QString &description, QObject *parent)
    : QObject(parent)
    , m_backend(makeBackend(backend, combination, id, description))
{
    if (!m_backend)
        return;
    // Queued, so that the handler never runs inside the toolkit's native event handling.
    connect(m_backend.get(), &HotKeyBackend::pressed, this, &GlobalHotKey::activated,
        Qt::QueuedConnection);
    connect(m_backend.get(), &HotKeyBackend::activeChanged, this, &GlobalHotKey::activeChanged);
    connect(m_backend.get(), &HotKeyBackend::keysChanged, this, &GlobalHotKey::keysChanged);
    connect(m_backend.get(), &HotKeyBackend::failed, this, &GlobalHotKey::failed);
}

GlobalHotKey::~GlobalHotKey() = default;

bool GlobalHotKey::isActive() const
{
    return m_backend && m_backend->isActive();
}

QString GlobalHotKey::keys() const
{
    return m_backend ? m_backend->keys() : QString();
}

GlobalHotKey::Backend GlobalHotKey::sessionBackend()
{
    return detectBackend();
}
