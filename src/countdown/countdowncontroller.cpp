// SPDX-License-Identifier: MIT
#include "countdowncontroller.h"

#include "countdown.h"
#include "parseduration.h"

#include <QAction>
#include <QLocale>
#include <QMenu>
#include <QSettings>
#include <QSystemTrayIcon>

namespace {

const QString taskKey = QStringLiteral("countdown/task");
const QString durationKey = QStringLiteral("countdown/durationMs");
const QString deadlineKey = QStringLiteral("countdown/deadline");
const QString pausedLeftKey = QStringLiteral("countdown/pausedLeftMs");
const QString countdownGroup = QStringLiteral("countdown");

// When a countdown ran out: the time of day, with the date unless it is today's.
QString ranOutAt(const QDateTime &deadline, const QDateTime &now)
{
    const QLocale locale;
    const QDateTime local = deadline.toLocalTime();
    return local.date() == now.toLocalTime().date()
        ? locale.toString(local.time(), QLocale::ShortFormat)
        : locale.toString(local, QLocale::ShortFormat);
}

} // namespace

CountdownController::CountdownController(
    Factory make, QSettings *settings, WallClock wallClock, QObject *parent)
    : QObject(parent)
    , m_make(std::move(make))
    , m_settings(settings)
    , m_wallClock(std::move(wallClock))
    , m_pause(new QAction(this))
    , m_addTime(new QAction(tr("Add 5 Minutes"), this))
    , m_stop(new QAction(tr("Stop Countdown"), this))
    , m_trayMenu(std::make_unique<QMenu>())
{
    m_pause->setObjectName(QStringLiteral("pauseCountdownAction"));
    m_addTime->setObjectName(QStringLiteral("addTimeAction"));
    m_stop->setObjectName(QStringLiteral("stopCountdownAction"));
    // Keys that no standard command and no desktop takes.
    m_pause->setShortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_P);
    m_addTime->setShortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_M);
    m_stop->setShortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_T);
    connect(m_pause, &QAction::triggered, this,
        [this] { countdown().isPaused() ? countdown().resume() : countdown().pause(); });
    connect(m_addTime, &QAction::triggered, this,
        [this] { countdown().addTime(Countdown::moreSeconds); });
    connect(m_stop, &QAction::triggered, this, [this] { countdown().stop(); });
    m_trayHeading = m_trayMenu->addAction(QString());
    m_trayHeading->setEnabled(false);
    m_trayMenu->addSeparator();
    m_trayMenu->addActions(commands());
    offerCommands();
}

CountdownController::~CountdownController() = default;

void CountdownController::start(const QString &duration, const QString &task)
{
    countdown().start(parseDuration(duration), task);
}

void CountdownController::restoreLater()
{
    QMetaObject::invokeMethod(this, &CountdownController::restore, Qt::QueuedConnection);
}

// Read before the countdown is made: a run that never had one costs nothing here either.
void CountdownController::restore()
{
    if (!m_settings->contains(taskKey))
        return;
    const QString task = m_settings->value(taskKey).toString();
    const qint64 duration = m_settings->value(durationKey).toLongLong();
    if (m_settings->contains(pausedLeftKey)) {
        countdown().startPartWay(
            m_settings->value(pausedLeftKey).toLongLong(), duration, task, true);
        return;
    }
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(m_wallClock());
    const QDateTime deadline
        = QDateTime::fromMSecsSinceEpoch(m_settings->value(deadlineKey).toLongLong());
    const qint64 left = now.msecsTo(deadline);
    countdown().startPartWay(left, duration, task, false,
        left > 0 ? QString()
                 : tr("It ran out at %1, while Quillfold was not running.")
                       .arg(ranOutAt(deadline, now)));
}

// Written through at once: a program killed the next moment still leaves it.
void CountdownController::save()
{
    m_settings->remove(countdownGroup);
    if (m_countdown->isRunning()) {
        m_settings->setValue(taskKey, m_countdown->currentItemName());
        m_settings->setValue(durationKey, m_countdown->durationMilliseconds());
        if (m_countdown->isPaused())
            m_settings->setValue(pausedLeftKey, m_countdown->millisecondsLeft());
        else
            m_settings->setValue(deadlineKey, m_wallClock() + m_countdown->millisecondsLeft());
    }
    m_settings->sync();
}

// Not made to hide an item that was never shown: a start costs nothing here.
void CountdownController::setIdleItemShown(bool shown)
{
    if (!m_countdown && !shown)
        return;
    countdown().setIdleItemShown(shown);
    offerCommands();
}

QList<QAction *> CountdownController::commands() const
{
    return { m_pause, m_addTime, m_stop };
}

// Made and connected at the first start.
Countdown &CountdownController::countdown()
{
    if (!m_countdown) {
        m_countdown = &m_make();
        connect(m_countdown, &Countdown::timeIsUp, this, &CountdownController::windowsWanted);
        connect(
            m_countdown, &Countdown::trayItemClicked, this, &CountdownController::windowsWanted);
        connect(m_countdown, &Countdown::stateChanged, this, &CountdownController::offerCommands);
        connect(m_countdown, &Countdown::stateChanged, this, &CountdownController::save);
        connect(m_countdown, &Countdown::timeLeftChanged, this, &CountdownController::showTimeLeft);
    }
    return *m_countdown;
}

void CountdownController::offerCommands()
{
    const bool running = m_countdown && m_countdown->isRunning();
    const bool paused = running && m_countdown->isPaused();
    m_pause->setText(paused ? tr("Resume Countdown") : tr("Pause Countdown"));
    for (QAction *command : commands())
        command->setEnabled(running);
    m_trayHeading->setVisible(running);
    if (QSystemTrayIcon *item = m_countdown ? m_countdown->statusItem() : nullptr;
        item && item->contextMenu() != m_trayMenu.get())
        item->setContextMenu(m_trayMenu.get());
}

void CountdownController::showTimeLeft(const QString &timeLeft, bool inTray)
{
    m_trayHeading->setText(timeLeft.isEmpty() ? QString() : m_countdown->toolTip());
    const QString titleTime = inTray ? QString() : timeLeft;
    if (titleTime == std::exchange(m_titleTime, titleTime))
        return;
    emit titleTimeChanged(m_titleTime);
}
