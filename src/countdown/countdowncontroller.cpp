// SPDX-License-Identifier: MIT
#include "countdowncontroller.h"

#include "countdown.h"
#include "parseduration.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>

CountdownController::CountdownController(Factory make, QObject *parent)
    : QObject(parent)
    , m_make(std::move(make))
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
