// SPDX-License-Identifier: MIT
#pragma once

#include "hotkeybackend.h"

#include <QAbstractNativeEventFilter>
#include <QKeyCombination>
#include <QList>

#include <xcb/xcb.h>

/// A key combination grabbed on every root window of the X server, once for each state of
/// Num Lock and Caps Lock. A combination that another program holds is reported once, with the
/// command of the id to bind instead, and stays inactive.
class XcbKeyGrab : public HotKeyBackend, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    XcbKeyGrab(QKeyCombination combination, const QString &id);
    ~XcbKeyGrab() override;

    bool isActive() const override { return m_active; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    struct Grab
    {
        xcb_window_t root;
        quint16 modifiers;
    };

    void grab(quint16 modifiers, quint16 numLock);
    void release();
    /// The modifier that the Num Lock key sets.
    quint16 numLockMask(xcb_keycode_t numLock) const;

    xcb_connection_t *m_connection = nullptr;
    xcb_keycode_t m_keycode = 0;
    quint16 m_modifiers = 0;
    quint16 m_ignoredModifiers = 0;
    QList<Grab> m_grabs;
    bool m_active = false;
};
