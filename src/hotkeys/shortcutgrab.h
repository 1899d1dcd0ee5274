// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>

/// One desktop's way of claiming a key combination for the whole desktop. It claims the
/// combination when made and gives it back when destroyed.
class ShortcutGrab : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /// True while the desktop delivers the combination to this grab.
    virtual bool isActive() const = 0;

    /// The keys that the desktop delivers, as the desktop names them, where the user may
    /// choose other keys than the ones asked for; empty otherwise.
    virtual QString triggerDescription() const { return {}; }

signals:
    /// The combination was pressed, whichever application is in front.
    void pressed();
    /// The desktop refused to bind the combination, for a reason that holds for every
    /// combination (the service is missing or broken), not because another program holds it.
    void failed();
    void activeChanged(bool active);
    void triggerDescriptionChanged();
};
