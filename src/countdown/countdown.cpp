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
        m_timer.start(int(untilShownChanges(remaining)));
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

namespace {

// The whole seconds in `milliseconds`, rounded up.
qint64 wholeSeconds(qint64 milliseconds)
{
    return (std::max<qint64>(milliseconds, 0) + 999) / 1000;
}

} // namespace

// Shows the whole seconds left, rounded up, and the fraction of the time left.
void Countdown::showLeft()
{
    const qint64 seconds = wholeSeconds(left());
    const QString time = formatTime(seconds);
    if (time == m_shownTime && m_paused == m_shownPaused)
        return;
    m_shownTime = time;
    m_shownPaused = m_paused;
    if (m_statusItem) {
        // Each picture or tooltip sent costs the tray and this program a wake-up.
        const QString picture = trayPicture(seconds);
        if (picture != std::exchange(m_shownPicture, picture))
            m_statusItem->setIcon(trayIcon(seconds, fractionLeft(seconds), m_paused));
        if (const QString tip = toolTip(); tip != m_statusItem->toolTip())
            m_statusItem->setToolTip(tip);
    }
    emit timeLeftChanged(m_paused ? tr("%1 paused").arg(m_shownTime) : m_shownTime, m_inTray);
}

qreal Countdown::fractionLeft(qint64 seconds) const
{
    return m_duration > 0 ? std::min(1.0, qreal(seconds) * 1000 / qreal(m_duration)) : 0;
}

// What the tray picture shows with `seconds` left: the minutes or seconds, the bar's width and
// the pause. It changes far less often than the time.
QString Countdown::trayPicture(qint64 seconds) const
{
    return QStringLiteral("%1 %2 %3")
        .arg(trayIconText(seconds))
        .arg(qRound(fractionLeft(seconds) * trayIconSizes.back()))
        .arg(m_paused);
}

// The milliseconds until what the countdown shows changes: the next whole second for the
// windows' titles; in the tray, the first second down from here at which its picture or its
// tooltip changes. Both only ever change one way as the seconds go down, so the seconds that
// show the same as now are one stretch, whose end is found by halving.
qint64 Countdown::untilShownChanges(qint64 remaining) const
{
    const qint64 seconds = wholeSeconds(remaining);
    qint64 changed = seconds - 1;
    if (m_inTray) {
        const auto shows = [this](qint64 at) { return trayPicture(at) + toolTipAt(at); };
        const QString now = shows(seconds);
        qint64 same = seconds;
        changed = 0;
        while (same - changed > 1) {
            const qint64 middle = changed + (same - changed) / 2;
            (shows(middle) == now ? same : changed) = middle;
        }
    }
    return remaining - changed * 1000;
}

// The time left as the tray shows it: in whole minutes, rounded up, and the seconds in the last
// minute.
QString Countdown::trayTime(qint64 seconds)
{
    if (seconds < 60)
        return tr("%1 s").arg(seconds);
    const qint64 minutes = (seconds + 59) / 60;
    if (minutes < 60)
        return tr("%1 min").arg(minutes);
    return tr("%1 h %2 min").arg(minutes / 60).arg(minutes % 60);
}

QString Countdown::toolTip() const
{
    return toolTipAt(wholeSeconds(left()));
}

QString Countdown::toolTipAt(qint64 seconds) const
{
    const QString time = trayTime(seconds);
    const QString left = m_paused ? tr("%1 left, paused").arg(time) : tr("%1 left").arg(time);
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
