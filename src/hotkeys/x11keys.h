// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <Qt>

/// The X11 key symbol of a key, such as 0x6b for Qt::Key_K; 0 for a key without one.
quint32 x11KeySym(Qt::Key key);

/// The X11 modifier mask of Shift, Ctrl, Alt and Meta (Super) in these modifiers.
quint16 x11ModifierMask(Qt::KeyboardModifiers modifiers);

/// The modifier masks to grab so that a combination fires whatever the state of Num Lock and
/// Caps Lock: the mask itself first, then with each lock and with both.
QList<quint16> x11LockVariants(quint16 mask, quint16 numLockMask);
