// SPDX-License-Identifier: MIT
#include "countdown.h"

#include "formattime.h"
#include "maketimeimage.h"
#include "platform/diagnostics.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QMessageBox>
#include <QPixmap>
#include <QSystemTrayIcon>

#include <limits>

Countdown::Countdown(Clock clock, Alert alert, QObject *parent)
    : QObject(parent)
    , m_clock(std::move(clock))
    , m_alert(std::move(alert))
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &Countdown::fireTimer);
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_statusItem = new QSystemTrayIcon(this);
        connect(m_statusItem, &QSystemTrayIcon::activated, this, &Countdown::togglePopover);
    }
}

void Countdown::start(qint64 seconds, const QString &itemName)
{
    if (m_statusItem)
        m_statusItem->show();
    m_currentItemName = itemName;
    const qint64 limit = (std::numeric_limits<qint64>::max() - m_clock()) / 1000;
    m_deadline = m_clock() + qBound(qint64(0), seconds, limit) * 1000;
    m_running = true;
    m_shownTime.clear();
    tick();
}

void Countdown::tick()
{
    if (!m_running || m_alerting)
        return;
    const qint64 remaining = m_deadline - m_clock();
    const qint64 seconds = remaining > 0 ? (remaining + 999) / 1000 : 0;
    show(seconds);
    if (seconds > 0) {
        // The next tick comes when the whole seconds left drop by one, however late this
        // one came.
        m_timer.start(int(remaining - (seconds - 1) * 1000));
        return;
    }
    finish();
}

void Countdown::fireTimer()
{
    tick();
}

void Countdown::togglePopover()
{
    writeDiagnostic(QStringLiteral("ok"));
}

void Countdown::show(qint64 seconds)
{
    const QString time = formatTime(seconds);
    if (time == m_shownTime)
        return;
    m_shownTime = time;
    if (m_statusItem) {
        QIcon icon(QPixmap::fromImage(makeTimeImage(seconds)));
        icon.setIsMask(true);
        m_statusItem->setIcon(icon);
        m_statusItem->setToolTip(time);
    }
}

void Countdown::finish()
{
    m_timer.stop();
    m_alerting = true;
    m_alert();
    m_alerting = false;
    m_running = false;
    if (m_statusItem)
        m_statusItem->hide();
    emit timeIsUp();
}

namespace {

qint64 monotonicMilliseconds()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

void showTimesUp()
{
    QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(),
        QCoreApplication::translate("Countdown", "Time's up"));
    box.exec();
}

} // namespace

Countdown &sharedCountdown()
{
    // Owned by the application, so that it goes before the tray does.
    static Countdown *shared = new Countdown(monotonicMilliseconds, showTimesUp, qApp);
    return *shared;
}
