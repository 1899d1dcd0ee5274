// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>

class QWindow;

/// Hands the startup id of a later start's launch to the X window manager: it is set as
/// _NET_STARTUP_ID on the windows that the start's request brought forward, which the window
/// manager activates with the time of the launch, and the launch is ended, as the program that
/// the launcher started would end it once its window shows.
void announceStartupId(const QByteArray &startupId, const QList<QWindow *> &windows);

/// The startup notification message that ends the launch with this id, "remove: ID=…", with
/// spaces, quotes and backslashes escaped and the closing NUL.
QByteArray startupRemoveMessage(const QByteArray &startupId);
