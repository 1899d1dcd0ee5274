// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

/// One desktop's way of claiming a key combination for the whole desktop. It claims the
/// combination when made and gives it back when destroyed.
class ShortcutGrab : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /// True while the desktop delivers the combination to this grab.
    virtual bool isActive() const = 0;

signals:
    /// The combination was pressed, whichever application is in front.
    void pressed();
    void activeChanged(bool active);
};
