// SPDX-License-Identifier: MIT
#include "launcheractivation.h"

#include "base/logging.h"
#include "startrequest.h"

#include <QGuiApplication>

void useLauncherActivation(const StartRequest &request)
{
    if (request.activationToken.isEmpty()
        || !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    qCDebug(lcQuillfold) << "activating with the token of the start's launcher";
    qputenv("XDG_ACTIVATION_TOKEN", request.activationToken.toUtf8());
}
