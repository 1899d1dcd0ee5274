// SPDX-License-Identifier: MIT
#include "launcheractivation.h"

#include "base/logging.h"
#include "startrequest.h"

#include <QGuiApplication>

#ifdef QUILLFOLD_HAVE_XCB
#include "x11startupid.h"
#endif

namespace LauncherActivation {

void offerToken(const StartRequest &request)
{
    if (request.activationToken.isEmpty()
        || !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    qCDebug(lcQuillfold) << "activating with the token of the start's launcher";
    qputenv("XDG_ACTIVATION_TOKEN", request.activationToken.toUtf8());
}

void announceStartup(const StartRequest &request, const QList<QWindow *> &windows)
{
#ifdef QUILLFOLD_HAVE_XCB
    if (request.startupId.isEmpty() || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    qCDebug(lcQuillfold) << "activating with the startup id of the start's launcher";
    announceStartupId(request.startupId.toUtf8(), windows);
#else
    Q_UNUSED(request);
    Q_UNUSED(windows);
#endif
}

} // namespace LauncherActivation
