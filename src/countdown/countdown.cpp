// SPDX-License-Identifier: MIT
#include "countdown.h"

#include "base/applicationicon.h"
#include "base/diagnostics.h"
#include "desktopnotification.h"
#include "formattime.h"
#include "maketimeimage.h"
#include "maketrayicon.h"
#include "suspendawareclock.h"
#include "timesupalert.h"

#include <QApplication>
#include <QDBusConnection>
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>

#include <algorithm>
#include <limits>

Countdown::Countdown(Clock clock, Alert alert, QObject *parent)
    : QObject(parent)
    , m_clock(std::move(clock))
    , m_alert(std::move(alert))
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &Countdown::fireTimer);
}

// A tray can come and go while the application runs (a desktop extension switched on or off),
// so each start looks again.
bool Countdown::findTray()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    if (!m_statusItem) {
        m_statusItem = new QSystemTrayIcon(this);
        connect(m_statusItem, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason != QSystemTrayIcon::Context)
                    togglePopover();
            });
    }
    return true;
}

void Countdown::start(qint64 seconds, const QString &itemName)
{
    const qint64 limit = (std::numeric_limits<qint64>::max() - m_clock()) / 1000;
    const qint64 duration = qBound(qint64(0), seconds, limit) * 1000;
    startPartWay(duration, duration, itemName, false);
}

void Countdown::startPartWay(
    qint64 leftMs, qint64 durationMs, const QString &itemName, bool paused, const QString &note)
{
    m_currentItemName = itemName;
    m_alertNote = note;
    m_inTray = findTray();
    const qint64 limit = std::numeric_limits<qint64>::max() - m_clock();
    m_pausedLeft = qBound(qint64(0), leftMs, limit);
    m_duration = qBound(m_pausedLeft, durationMs, limit);
    m_deadline = m_clock() + m_pausedLeft;
    m_running = true;
    m_paused = paused && m_pausedLeft > 0;
    m_shownTime.clear();
    m_shownPicture.clear();
    emit stateChanged();
    m_paused ? showLeft() : tick();
    // Shown only once it has its picture, and not at all when the alert came at once.
    if (m_statusItem && m_running)
        m_statusItem->setVisible(m_inTray);
}

void Countdown::tick()
{
    if (!m_running || m_paused || m_alerting)
        return;
    const qint64 remaining = left();
    showLeft();
    if (remaining > 0) {
        // The next tick comes when the whole seconds left drop by one, however late this
        // one came.
        m_timer.start(int((remaining - 1) % 1000 + 1));
        return;
    }
    finish();
}

void Countdown::pause()
{
    if (!m_running || m_paused)
        return;
    m_pausedLeft = std::max<qint64>(left(), 0);
    m_paused = true;
    m_timer.stop();
    showLeft();
    emit stateChanged();
}

void Countdown::resume()
{
    if (!m_paused)
        return;
    m_paused = false;
    m_deadline = m_clock() + m_pausedLeft;
    emit stateChanged();
    tick();
}

void Countdown::addTime(qint64 seconds)
{
    if (!m_running || m_alerting)
        return;
    const qint64 limit = (std::numeric_limits<qint64>::max() - m_clock() - m_duration) / 2000;
    const qint64 added = qBound(qint64(0), seconds, limit) * 1000;
    m_duration += added;
    (m_paused ? m_pausedLeft : m_deadline) += added;
    m_paused ? showLeft() : tick();
    emit stateChanged();
}

void Countdown::stop()
{
    if (!m_running || m_alerting)
        return;
    end();
}

void Countdown::removeTrayItem()
{
    delete std::exchange(m_statusItem, nullptr);
}

void Countdown::setIdleItemShown(bool shown)
{
    m_idleItemShown = shown;
    if (!m_running)
        showIdleItem();
}

// While no countdown runs: the application's icon, or no item.
void Countdown::showIdleItem()
{
    if (!m_idleItemShown) {
        if (m_statusItem)
            m_statusItem->hide();
        return;
    }
    if (!findTray())
        return;
    m_statusItem->setIcon(applicationIcon());
    m_shownPicture.clear();
    m_statusItem->setToolTip(QGuiApplication::applicationDisplayName());
    m_statusItem->show();
}

void Countdown::fireTimer()
{
    tick();
}

void Countdown::togglePopover()
{
    writeDiagnostic(QStringLiteral("ok"));
    emit trayItemClicked();
}

qint64 Countdown::left() const
{
    return m_paused ? m_pausedLeft : m_deadline - m_clock();
}

// Shows the whole seconds left, rounded up, and the fraction of the time left.
void Countdown::showLeft()
{
    const qint64 remaining = std::max<qint64>(left(), 0);
    const qint64 seconds = (remaining + 999) / 1000;
    const QString time = formatTime(seconds);
    if (time == m_shownTime && m_paused == m_shownPaused)
        return;
    m_shownTime = time;
    m_shownPaused = m_paused;
    if (m_statusItem) {
        const qreal fractionLeft = m_duration > 0 ? qreal(remaining) / m_duration : 0;
        // The picture changes with the minutes, the bar's width or the pause, far less often
        // than the time: each picture sent costs the tray and this program a wake-up.
        const QString picture = QStringLiteral("%1 %2 %3")
                                    .arg(trayIconText(seconds))
                                    .arg(qRound(fractionLeft * trayIconSizes.back()))
                                    .arg(m_paused);
        if (picture != std::exchange(m_shownPicture, picture))
            m_statusItem->setIcon(trayIcon(seconds, fractionLeft, m_paused));
        m_statusItem->setToolTip(toolTip());
    }
    emit timeLeftChanged(m_paused ? tr("%1 paused").arg(m_shownTime) : m_shownTime, m_inTray);
}

QString Countdown::toolTip() const
{
    const QString left
        = m_paused ? tr("%1 left, paused").arg(m_shownTime) : tr("%1 left").arg(m_shownTime);
    return m_currentItemName.isEmpty()
        ? left
        : tr("%1 – %2", "the countdown's task, its time left").arg(m_currentItemName, left);
}

QIcon Countdown::trayIcon(qint64 seconds, qreal fractionLeft, bool paused)
{
#ifdef Q_OS_MACOS
    // The menu bar tints a template picture to suit itself.
    Q_UNUSED(fractionLeft);
    Q_UNUSED(paused);
    QIcon icon(QPixmap::fromImage(makeTimeImage(seconds)));
    icon.setIsMask(true);
    return icon;
#else
    return makeTrayIcon(seconds, fractionLeft, paused);
#endif
}

void Countdown::finish()
{
    m_timer.stop();
    emit timeIsUp();
    m_alerting = true;
    const bool more = m_alert(m_currentItemName, std::exchange(m_alertNote, QString()));
    m_alerting = false;
    end();
    if (more)
        start(moreSeconds, m_currentItemName);
}

void Countdown::end()
{
    m_timer.stop();
    m_running = false;
    m_paused = false;
    showIdleItem();
    emit timeLeftChanged(QString(), m_inTray);
    emit stateChanged();
}

Countdown &sharedCountdown()
{
    // Owned by the application, so that it goes before the tray does.
    static Countdown *shared = [] {
        auto *notification = new DesktopNotification(QDBusConnection::sessionBus(), qApp);
        auto *countdown = new Countdown(
            suspendAwareMilliseconds,
            [notification](const QString &itemName, const QString &note) {
                return askTimesUp(*notification, itemName, note);
            },
            qApp);
        // Pressed once the message is gone, the notification's button starts the five minutes
        // that the message would have, unless another countdown runs by then.
        QObject::connect(notification, &DesktopNotification::actionInvoked, countdown, [countdown] {
            if (!countdown->isRunning())
                countdown->start(Countdown::moreSeconds, countdown->currentItemName());
        });
        // The tray item goes while the application still runs: the application's destructor
        // deletes its window with the other widgets, and the item, deleted after them with the
        // application's children, would delete that window again and crash the exit.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, countdown,
            [countdown] { countdown->removeTrayItem(); });
        return countdown;
    }();
    return *shared;
}
