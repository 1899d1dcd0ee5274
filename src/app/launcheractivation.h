// SPDX-License-Identifier: MIT
#pragma once

#include <QList>

class QWindow;
struct StartRequest;

/// Lets the windows that a later start's request brings forward take the focus with what the
/// launcher handed that start, as the first start's windows do with their own.
namespace LauncherActivation {

/// Before the request is carried out: on Wayland, Qt activates the next window with the
/// activation token that it finds in the environment.
void offerToken(const StartRequest &request);

/// Once the request has brought `windows` forward: on X11, the window manager activates them
/// with the launch's time, and the launch ends.
void announceStartup(const StartRequest &request, const QList<QWindow *> &windows);

} // namespace LauncherActivation
