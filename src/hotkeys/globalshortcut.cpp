// SPDX-License-Identifier: MIT
#include "globalshortcut.h"

#include "base/applicationid.h"
#include "kglobalaccelgrab.h"
#include "portalshortcutgrab.h"
#include "portalshortcutsession.h"
#include "shortcutgrab.h"

#include <QGuiApplication>

#ifdef QUILLFOLD_HAVE_XCB
#include "xcbshortcutgrab.h"
#endif

namespace {

using Backend = GlobalShortcut::Backend;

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

// The shortcuts that exist at once share one portal session; it closes with the last of them.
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

std::unique_ptr<ShortcutGrab> makeGrab(
    Backend backend, QKeyCombination combination, const QString &id, const QString &description)
{
    switch (backend) {
#ifdef QUILLFOLD_HAVE_XCB
    case Backend::X11:
        return std::make_unique<XcbShortcutGrab>(combination, id);
#endif
    case Backend::Portal:
        return std::make_unique<PortalShortcutGrab>(portalSession(), id, description, combination);
    case Backend::KGlobalAccel:
        return std::make_unique<KGlobalAccelGrab>(combination, id, description);
    default:
        return nullptr;
    }
}

} // namespace

GlobalShortcut::GlobalShortcut(Backend backend, QKeyCombination combination, const QString &id,
    const QString &description, QObject *parent)
    : QObject(parent)
    , m_grab(makeGrab(backend, combination, id, description))
{
    if (!m_grab)
        return;
    // Queued, so that the handler never runs inside the toolkit's native event handling.
    connect(m_grab.get(), &ShortcutGrab::pressed, this, &GlobalShortcut::activated,
        Qt::QueuedConnection);
    connect(m_grab.get(), &ShortcutGrab::activeChanged, this, &GlobalShortcut::activeChanged);
    connect(m_grab.get(), &ShortcutGrab::triggerDescriptionChanged, this,
        &GlobalShortcut::triggerDescriptionChanged);
    connect(m_grab.get(), &ShortcutGrab::failed, this, &GlobalShortcut::failed);
}

GlobalShortcut::~GlobalShortcut() = default;

bool GlobalShortcut::isActive() const
{
    return m_grab && m_grab->isActive();
}

QString GlobalShortcut::triggerDescription() const
{
    return m_grab ? m_grab->triggerDescription() : QString();
}

GlobalShortcut::Backend GlobalShortcut::sessionBackend()
{
    return detectBackend();
}
