// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>

/// One hot key as one desktop service claims it for the whole desktop: the service's side of a
/// GlobalHotKey. It claims the combination when made and gives it back when destroyed.
class HotKeyBackend : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /// True while the desktop delivers the combination to this application.
    virtual bool isActive() const = 0;

    /// The keys that the desktop delivers, as the desktop names them, where the user may
    /// choose other keys than the ones asked for; empty otherwise.
    virtual QString keys() const { return {}; }

signals:
    /// The combination was pressed, whichever application is in front.
    void pressed();
    /// The desktop refused to bind the combination, for a reason that holds for every
    /// combination (the service is missing or broken), not because another program holds it.
    void failed();
    void activeChanged(bool active);
    void keysChanged();
};
