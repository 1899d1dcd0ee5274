// SPDX-License-Identifier: MIT
#pragma once

#include <QKeyCombination>
#include <QObject>

#include <memory>

class ShortcutGrab;

/// A key combination claimed for the whole desktop: registered when made, given back when
/// destroyed. `activated` is emitted on the GUI thread each time it is pressed, whichever
/// application is in front. A combination that the desktop refuses never fires. Desktops that
/// let the user choose the keys show the id's description in their settings.
class GlobalShortcut : public QObject
{
    Q_OBJECT

public:
    GlobalShortcut(QKeyCombination combination, const QString &id, const QString &description,
        QObject *parent = nullptr);
    ~GlobalShortcut() override;

    QKeyCombination combination() const { return m_combination; }

    /// True while the desktop delivers the combination to this application.
    bool isActive() const;

    /// The keys the desktop delivers, as it names them, where the user may have chosen other
    /// keys than `combination`; empty where the desktop does not say.
    QString triggerDescription() const;

    /// True when this desktop has a way of claiming keys for the whole desktop at all.
    static bool isSupported();

signals:
    void activated();
    void activeChanged(bool active);
    void triggerDescriptionChanged();

private:
    QKeyCombination m_combination;
    std::unique_ptr<ShortcutGrab> m_grab;
};
