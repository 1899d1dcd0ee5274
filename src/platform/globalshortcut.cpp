// SPDX-License-Identifier: MIT
#include "globalshortcut.h"

#include "portalshortcutgrab.h"
#include "shortcutgrab.h"

#include <QGuiApplication>

#ifdef QUILLFOLD_HAVE_XCB
#include "xcbshortcutgrab.h"
#endif

namespace {

enum class Backend { None, X11, Portal };

// In a Wayland session, grabs of the X server reach only its own programs' windows, so the
// portal is the one way there even for a program that runs on XWayland.
bool inWaylandSession()
{
    return qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

Backend detectBackend()
{
    if (inWaylandSession())
        return PortalShortcutGrab::isAvailable() ? Backend::Portal : Backend::None;
#ifdef QUILLFOLD_HAVE_XCB
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return Backend::X11;
#endif
    return Backend::None;
}

// Asking the portal takes a round trip on the bus; the answer holds for the process.
Backend backend()
{
    static const Backend detected = detectBackend();
    return detected;
}

std::unique_ptr<ShortcutGrab> makeGrab(QKeyCombination combination)
{
    switch (backend()) {
#ifdef QUILLFOLD_HAVE_XCB
    case Backend::X11:
        return std::make_unique<XcbShortcutGrab>(combination);
#endif
    case Backend::Portal:
        return std::make_unique<PortalShortcutGrab>(combination);
    default:
        return nullptr;
    }
}

} // namespace

GlobalShortcut::GlobalShortcut(QKeyCombination combination, QObject *parent)
    : QObject(parent)
    , m_combination(combination)
    , m_grab(makeGrab(combination))
{
    if (!m_grab)
        return;
    // Queued, so that the handler never runs inside the toolkit's native event handling.
    connect(m_grab.get(), &ShortcutGrab::pressed, this, &GlobalShortcut::activated,
        Qt::QueuedConnection);
    connect(m_grab.get(), &ShortcutGrab::activeChanged, this, &GlobalShortcut::activeChanged);
}

GlobalShortcut::~GlobalShortcut() = default;

bool GlobalShortcut::isActive() const
{
    return m_grab && m_grab->isActive();
}

bool GlobalShortcut::isSupported()
{
    return backend() != Backend::None;
}
