// SPDX-License-Identifier: MIT
#include "focuschangeactivation.h"

#include "base/logging.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QVersionNumber>

bool qtActivatesOnFocusChange(const QString &platformName, const QVersionNumber &qtVersion)
{
    return platformName.startsWith(QLatin1String("wayland")) && qtVersion < QVersionNumber(6, 5);
}

// Qt's Wayland plugin up to 6.4 connects the application's focusObjectChanged to a lambda, with
// the application as its context, that asks for the focus window's activation with a token of
// a round trip's age (QTBUG-111377, fixed in 6.5). A dialog opened as a menu closes can take the
// focus meanwhile; the activation then arrives for the window below it, and GNOME says that
// window "is ready" over the dialog. Nothing else of Qt's or ours connects that signal with the
// application as the context.
void stopActivationOnFocusChange()
{
    if (!qtActivatesOnFocusChange(QGuiApplication::platformName(), QLibraryInfo::version()))
        return;
    const bool stopped
        = QObject::disconnect(qApp, &QGuiApplication::focusObjectChanged, qApp, nullptr);
    qCDebug(lcQuillfold) << "Qt's activation at every focus change stopped:" << stopped;
}
