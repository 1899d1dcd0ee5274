// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class QIcon;
class QSystemTrayIcon;

/// The one countdown of the application: the time left in the system tray, counted down to a
/// deadline on a monotonic clock that counts time asleep, ending with "Time's up". A tick after
/// a suspend shows the true time left, or alerts at once when the deadline has passed. A new start
/// replaces the running countdown, which then never alerts. Each start looks for the tray anew;
/// where the desktop has none, the count and the alert work all the same, and timeLeftChanged
/// says so, for the windows to show the time instead.
class Countdown : public QObject
{
    Q_OBJECT

public:
    /// Milliseconds on a clock that never goes back and goes on while the machine sleeps.
    using Clock = std::function<qint64()>;
    /// Shows "Time's up" for the item of the countdown and returns when the user has dismissed
    /// it.
    using Alert = std::function<void(const QString &itemName)>;

    Countdown(Clock clock, Alert alert, QObject *parent = nullptr);

    /// The tray item, made at the first start that finds a tray; none before.
    QSystemTrayIcon *statusItem() const { return m_statusItem; }

    /// The label of the last start; stored only.
    QString currentItemName() const { return m_currentItemName; }

    /// The time the tray shows, such as "25:00"; empty before the first start.
    QString shownTime() const { return m_shownTime; }

    bool isRunning() const { return m_running; }

    /// The tray item's tooltip and accessible text, such as "24:58 left".
    QString toolTip() const;

    /// The tray picture of the time left: at every tray size, or on macOS the menu bar's
    /// template picture.
    static QIcon trayIcon(qint64 seconds, qreal fractionLeft);

    /// Counts down from `seconds`, showing the start time at once, in the tray where the desktop
    /// has one now.
    void start(qint64 seconds, const QString &itemName);

    /// Shows the whole seconds left, rounded up; at the deadline shows 00:00 and alerts.
    void tick();

    /// Takes the tray item away; the next start that finds a tray makes it anew.
    void removeTrayItem();

public slots:
    void fireTimer();
    void togglePopover();

signals:
    /// The alert was dismissed: the application's windows should come to the front.
    void timeIsUp();

    /// The time left, such as "24:59", at the start and whenever it changes; an empty text once
    /// the countdown has ended. `inTray` says whether the tray shows it.
    void timeLeftChanged(const QString &timeLeft, bool inTray);

private:
    bool findTray();
    void show(qint64 seconds, qreal fractionLeft);
    void finish();

    Clock m_clock;
    Alert m_alert;
    QTimer m_timer;
    QSystemTrayIcon *m_statusItem = nullptr;
    QString m_currentItemName;
    QString m_shownTime;
    qint64 m_deadline = 0;
    qint64 m_duration = 0;
    bool m_running = false;
    bool m_inTray = false;
    bool m_alerting = false;
};

/// The countdown of the process, made on first use: suspendAwareMilliseconds, and the alert as a
/// desktop notification followed by a message box.
Countdown &sharedCountdown();
