// SPDX-License-Identifier: MIT
#pragma once

#include <QKeyCombination>
#include <QObject>

#include <memory>

class HotKeyBackend;

/// A hot key claimed for the whole desktop through one of its services: registered
/// when made, given back when destroyed. `activated` is emitted on the GUI thread each time it
/// is pressed, whichever application is in front. A combination that the desktop refuses never
/// fires. Desktops that let the user choose the keys show the id's description in their
/// settings.
class GlobalHotKey : public QObject
{
    Q_OBJECT

public:
    /// The desktop services that claim keys for the whole desktop.
    enum class Backend { None, X11, Portal, KGlobalAccel };

    GlobalHotKey(Backend backend, QKeyCombination combination, const QString &id,
        const QString &description, QObject *parent = nullptr);
    ~GlobalHotKey() override;

    /// True while the desktop delivers the combination to this application.
    bool isActive() const;

    /// The keys the desktop delivers, as it names them, where the user may have chosen other
    /// keys than `combination`; empty where the desktop does not say.
    QString keys() const;

    /// The service this session offers first: grabs of the X server outside Wayland, the
    /// desktop portal in Wayland where it offers global shortcuts; None otherwise. Asks the
    /// session bus, and waits for its answer.
    static Backend sessionBackend();

signals:
    void activated();
    /// The service refused to bind any key of the application: it is of no use here.
    void failed();
    void activeChanged(bool active);
    void keysChanged();

private:
    std::unique_ptr<HotKeyBackend> m_backend;
};
