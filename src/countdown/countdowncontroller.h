// SPDX-License-Identifier: MIT
#pragma once

#include <QDateTime>
#include <QObject>

#include <functional>
#include <memory>

class Countdown;
class QAction;
class QMenu;
class QSettings;

/// The application's countdown as the user steers it: started from a duration link, then
/// paused and resumed, given five more minutes, or stopped, from the tray item's menu, the
/// windows' Countdown menu or a duration link's context menu. Each command is offered only
/// where it applies. The countdown is made at its first start, so that one never started costs
/// nothing. What runs is kept in the settings at each change, so that a later start goes on with
/// it, whatever ended this one.
class CountdownController : public QObject
{
    Q_OBJECT

public:
    /// Gives the countdown, at the first start.
    using Factory = std::function<Countdown &()>;
    /// Milliseconds since the epoch on the wall clock, which goes on while no program runs.
    using WallClock = std::function<qint64()>;

    CountdownController(Factory make, QSettings *settings,
        WallClock wallClock = &QDateTime::currentMSecsSinceEpoch, QObject *parent = nullptr);
    ~CountdownController() override;

    /// Starts a countdown of a duration text, such as "25m", for a task; it replaces the one
    /// that runs.
    void start(const QString &duration, const QString &task);

    /// Goes on with the countdown that an earlier run left in the settings, from the event
    /// loop: with the true time left, or, where it ran out meanwhile, with "Time's up" saying
    /// when.
    void restoreLater();

    /// Whether the tray item shows while no countdown runs, as it should while every window is
    /// hidden.
    void setIdleItemShown(bool shown);

    /// Pause or Resume, Add 5 Minutes and Stop, for a menu.
    QList<QAction *> commands() const;

    /// The tray item's menu: the task and the time left while a countdown runs, then the
    /// commands; others may add theirs.
    QMenu *trayMenu() const { return m_trayMenu.get(); }

    /// The time left for the windows' titles where the tray does not show it, such as "24:58"
    /// or "24:58 paused"; empty while the tray shows it, or no countdown runs.
    QString titleTime() const { return m_titleTime; }

signals:
    void titleTimeChanged(const QString &timeLeft);

    /// The time is up, or the tray item was clicked: the windows should come forward.
    void windowsWanted();

private:
    Countdown &countdown();
    void offerCommands();
    void save();
    void restore();
    void showTimeLeft(const QString &timeLeft, bool inTray);

    Factory m_make;
    QSettings *m_settings;
    WallClock m_wallClock;
    Countdown *m_countdown = nullptr;
    QAction *m_pause;
    QAction *m_addTime;
    QAction *m_stop;
    std::unique_ptr<QMenu> m_trayMenu;
    QAction *m_trayHeading;
    QString m_titleTime;
};
