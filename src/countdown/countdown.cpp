// SPDX-License-Identifier: MIT
#include "countdown.h"

#include "base/diagnostics.h"
#include "desktopnotification.h"
#include "formattime.h"
#include "maketimeimage.h"
#include "maketrayicon.h"
#include "suspendawareclock.h"

#include <QApplication>
#include <QDBusConnection>
#include <QIcon>
#include <QMessageBox>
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
        connect(m_statusItem, &QSystemTrayIcon::activated, this, &Countdown::togglePopover);
    }
    return true;
}

void Countdown::start(qint64 seconds, const QString &itemName)
{
    m_currentItemName = itemName;
    m_inTray = findTray();
    const qint64 limit = (std::numeric_limits<qint64>::max() - m_clock()) / 1000;
    m_duration = qBound(qint64(0), seconds, limit) * 1000;
    m_deadline = m_clock() + m_duration;
    m_running = true;
    m_shownTime.clear();
    tick();
    // Shown only once it has its picture, and not at all when the alert came at once.
    if (m_statusItem && m_running)
        m_statusItem->setVisible(m_inTray);
}

void Countdown::tick()
{
    if (!m_running || m_alerting)
        return;
    const qint64 remaining = m_deadline - m_clock();
    const qint64 seconds = remaining > 0 ? (remaining + 999) / 1000 : 0;
    show(seconds, m_duration > 0 ? qreal(std::max<qint64>(remaining, 0)) / m_duration : 0);
    if (seconds > 0) {
        // The next tick comes when the whole seconds left drop by one, however late this
        // one came.
        m_timer.start(int(remaining - (seconds - 1) * 1000));
        return;
    }
    finish();
}

void Countdown::removeTrayItem()
{
    delete std::exchange(m_statusItem, nullptr);
}

void Countdown::fireTimer()
{
    tick();
}

void Countdown::togglePopover()
{
    writeDiagnostic(QStringLiteral("ok"));
}

void Countdown::show(qint64 seconds, qreal fractionLeft)
{
    const QString time = formatTime(seconds);
    if (time == m_shownTime)
        return;
    m_shownTime = time;
    if (m_statusItem) {
        m_statusItem->setIcon(trayIcon(seconds, fractionLeft));
        m_statusItem->setToolTip(toolTip());
    }
    emit timeLeftChanged(m_shownTime, m_inTray);
}

QString Countdown::toolTip() const
{
    return tr("%1 left").arg(m_shownTime);
}

QIcon Countdown::trayIcon(qint64 seconds, qreal fractionLeft)
{
#ifdef Q_OS_MACOS
    // The menu bar tints a template picture to suit itself.
    Q_UNUSED(fractionLeft);
    QIcon icon(QPixmap::fromImage(makeTimeImage(seconds)));
    icon.setIsMask(true);
    return icon;
#else
    return makeTrayIcon(seconds, fractionLeft);
#endif
}

void Countdown::finish()
{
    m_timer.stop();
    m_alerting = true;
    m_alert(m_currentItemName);
    m_alerting = false;
    m_running = false;
    if (m_statusItem)
        m_statusItem->hide();
    emit timeLeftChanged(QString(), m_inTray);
    emit timeIsUp();
}

namespace {

// The notification reaches the user where the message box may not be seen at once: on another
// workspace, or behind a full-screen window.
void showTimesUp(DesktopNotification &notification, const QString &itemName)
{
    const QString timesUp = QCoreApplication::translate("Countdown", "Time's up");
    notification.send(timesUp, itemName);
    QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), timesUp);
    box.exec();
}

} // namespace

Countdown &sharedCountdown()
{
    // Owned by the application, so that it goes before the tray does.
    static Countdown *shared = [] {
        auto *notification = new DesktopNotification(QDBusConnection::sessionBus(), qApp);
        auto *countdown = new Countdown(
            suspendAwareMilliseconds,
            [notification](const QString &itemName) { showTimesUp(*notification, itemName); },
            qApp);
        // The tray item goes while the application still runs: the application's destructor
        // deletes its window with the other widgets, and the item, deleted after them with the
        // application's children, would delete that window again and crash the exit.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, countdown,
            [countdown] { countdown->removeTrayItem(); });
        return countdown;
    }();
    return *shared;
}
