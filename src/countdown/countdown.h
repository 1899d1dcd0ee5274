// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QTimer>

#include <algorithm>
#include <functional>

class QIcon;
class QSystemTrayIcon;

/// The one countdown of the application: the time left in the system tray, counted down to a
/// deadline on a monotonic clock that counts time asleep, ending with "Time's up". A tick after
/// a suspend shows the true time left, or alerts at once when the deadline has passed. A new start
/// replaces the running countdown, which then never alerts. It can be paused and resumed, given
/// more time, and stopped without an alert. Each start looks for the tray anew; where the desktop
/// has none, the count and the alert work all the same, and timeLeftChanged says so, for the
/// windows to show the time instead.
class Countdown : public QObject
{
    Q_OBJECT

public:
    /// Milliseconds on a clock that never goes back and goes on while the machine sleeps.
    using Clock = std::function<qint64()>;
    /// Shows "Time's up" for the item of the countdown, with a note where there is one (such as
    /// when it ran out), and returns when the user has dismissed it: true when the user asked
    /// for moreSeconds more.
    using Alert = std::function<bool(const QString &itemName, const QString &note)>;

    /// What "Add 5 Minutes" and "5 More Minutes" give.
    static constexpr qint64 moreSeconds = 5 * 60;

    Countdown(Clock clock, Alert alert, QObject *parent = nullptr);

    /// The tray item, made at the first start that finds a tray; none before.
    QSystemTrayIcon *statusItem() const { return m_statusItem; }

    /// The label of the last start; stored only.
    QString currentItemName() const { return m_currentItemName; }

    /// The time the tray shows, such as "25:00"; empty before the first start.
    QString shownTime() const { return m_shownTime; }

    /// Whether a countdown runs, paused or not.
    bool isRunning() const { return m_running; }

    bool isPaused() const { return m_paused; }

    /// The tray item's tooltip and accessible text: the task and the time left as the tray
    /// picture shows it, such as "Write the summary – 25 min left" or "Call Sam – 40 s left".
    QString toolTip() const;

    /// The tray picture of the time left, running or paused: at every tray size, or on macOS the
    /// menu bar's template picture.
    static QIcon trayIcon(qint64 seconds, qreal fractionLeft, bool paused = false);

    /// Counts down from `seconds`, showing the start time at once, in the tray where the desktop
    /// has one now.
    void start(qint64 seconds, const QString &itemName);

    /// Counts down, or stands paused, with `leftMs` of `durationMs` left, as one that ran
    /// before; with nothing left, alerts at once, with `note`.
    void startPartWay(qint64 leftMs, qint64 durationMs, const QString &itemName, bool paused,
        const QString &note = {});

    /// The milliseconds left, and those the countdown started with, time given since included.
    qint64 millisecondsLeft() const { return std::max<qint64>(left(), 0); }
    qint64 durationMilliseconds() const { return m_duration; }

    /// Shows the whole seconds left, rounded up; at the deadline shows 00:00 and alerts.
    void tick();

    /// Stops the count where it is: the tray, its tooltip and the windows show the time left as
    /// paused until resume() or stop().
    void pause();

    /// Counts down again from the time left at the pause.
    void resume();

    /// Gives the running or paused countdown `seconds` more.
    void addTime(qint64 seconds);

    /// Ends the countdown at once, without an alert.
    void stop();

    /// Takes the tray item away; the next start that finds a tray makes it anew.
    void removeTrayItem();

    /// Whether the tray item shows, with the application's icon, while no countdown runs; where
    /// the desktop has no tray, nothing shows all the same.
    void setIdleItemShown(bool shown);

public slots:
    void fireTimer();
    void togglePopover();

signals:
    /// The time is up: the application's windows should come to the front, for the alert to
    /// show over them.
    void timeIsUp();

    /// The tray item was clicked: the application's windows should come to the front.
    void trayItemClicked();

    /// The countdown started, paused, resumed, was given more time or ended.
    void stateChanged();

    /// The time left, such as "24:59" or "24:59 paused", at the start and whenever it changes; an
    /// empty text once the countdown has ended. `inTray` says whether the tray shows it.
    void timeLeftChanged(const QString &timeLeft, bool inTray);

private:
    bool findTray();
    qint64 left() const;
    void showLeft();
    qreal fractionLeft(qint64 seconds) const;
    QString trayPicture(qint64 seconds) const;
    static QString trayTime(qint64 seconds);
    QString toolTipAt(qint64 seconds) const;
    qint64 untilShownChanges(qint64 remaining) const;
    void finish();
    void end();
    void showIdleItem();

    Clock m_clock;
    Alert m_alert;
    // A child, so that it can be found, as tests find it.
    QTimer m_timer { this };
    QSystemTrayIcon *m_statusItem = nullptr;
    QString m_currentItemName;
    QString m_shownTime;
    bool m_shownPaused = false;
    // What the tray picture last sent shows.
    QString m_shownPicture;
    // What the next alert says besides the task.
    QString m_alertNote;
    qint64 m_deadline = 0;
    // The milliseconds left while paused.
    qint64 m_pausedLeft = 0;
    qint64 m_duration = 0;
    bool m_running = false;
    bool m_paused = false;
    bool m_inTray = false;
    bool m_alerting = false;
    bool m_idleItemShown = false;
};

/// The countdown of the process, made on first use: suspendAwareMilliseconds, and the alert as a
/// desktop notification followed by a message box.
Countdown &sharedCountdown();
