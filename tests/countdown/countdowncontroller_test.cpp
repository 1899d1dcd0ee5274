// SPDX-License-Identifier: MIT
#include "countdown/countdown.h"
#include "countdown/countdowncontroller.h"
#include "printers.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

/// Which commands are offered, and what the first one says.
struct Offered
{
    QString pauseText;
    bool enabled;

    bool operator==(const Offered &) const = default;
};

void PrintTo(const Offered &offered, std::ostream *out)
{
    *out << offered.pauseText.toStdString() << (offered.enabled ? ", enabled" : ", disabled");
}

class CountdownControllerTest : public ::testing::Test
{
protected:
    Offered offered() const
    {
        const QList<QAction *> commands = controller.commands();
        const bool enabled = commands[0]->isEnabled();
        for (const QAction *command : commands)
            EXPECT_EQ(command->isEnabled(), enabled) << command->text().toStdString();
        return { commands[0]->text(), enabled };
    }

    void trigger(int command) { controller.commands()[command]->trigger(); }

    qint64 now = 1000;
    // The wall clock: 2027-01-04 09:00 UTC.
    qint64 wallNow = 1799053200000;
    int alerts = 0;
    QString alertNote;
    QTemporaryDir settingsDir;
    QSettings settings { settingsDir.filePath("settings.ini"), QSettings::IniFormat };
    Countdown countdown { [this] { return now; },
        [this](const QString &, const QString &note) {
            ++alerts;
            alertNote = note;
            return false;
        } };
    int made = 0;
    CountdownController controller { [this]() -> Countdown & {
                                        ++made;
                                        return countdown;
                                    },
        &settings, [this] { return wallNow; } };
};

/// A later run's countdown, on the same settings.
class LaterRun
{
public:
    LaterRun(QSettings &settings, qint64 wallNow)
        : settings(&settings)
        , wallNow(wallNow)
    {
        controller.restoreLater();
        QCoreApplication::processEvents();
    }

    QSettings *settings;
    qint64 wallNow;
    int alerts = 0;
    QString alertNote;
    Countdown countdown { [] { return qint64(5000); },
        [this](const QString &, const QString &note) {
            ++alerts;
            alertNote = note;
            return false;
        } };
    CountdownController controller { [this]() -> Countdown & { return countdown; }, settings,
        [this] { return wallNow; } };
};

// The countdown is made at its first start, or when the tray item is to show: a start that shows
// its windows costs nothing here.
TEST_F(CountdownControllerTest, TheCountdownIsMadeOnlyWhenNeeded)
{
    controller.setIdleItemShown(false);
    controller.restoreLater();
    QCoreApplication::processEvents();
    EXPECT_EQ(made, 0);
    controller.setIdleItemShown(true);
    controller.start("1m", "x");
    EXPECT_EQ(made, 1);
}

// Each command is offered only while a countdown runs; the first pauses or resumes it.
TEST_F(CountdownControllerTest, TheCommandsFollowTheCountdown)
{
    EXPECT_EQ(offered(), (Offered { "Pause Countdown", false }));
    controller.start("25m", "Write the summary");
    EXPECT_EQ(offered(), (Offered { "Pause Countdown", true }));
    trigger(0);
    EXPECT_TRUE(countdown.isPaused());
    EXPECT_EQ(offered(), (Offered { "Resume Countdown", true }));
    trigger(1);
    EXPECT_EQ(countdown.shownTime(), "30:00");
    trigger(0);
    EXPECT_FALSE(countdown.isPaused());
    trigger(2);
    EXPECT_FALSE(countdown.isRunning());
    EXPECT_EQ(alerts, 0);
    EXPECT_EQ(offered(), (Offered { "Pause Countdown", false }));
}

// Without a tray, the windows' titles show the time left, paused or not, and drop it at the end;
// the tray's menu names the task and the time left.
TEST_F(CountdownControllerTest, TitlesAndTheTrayMenuTellTheTimeLeft)
{
    QStringList titles;
    QObject::connect(&controller, &CountdownController::titleTimeChanged,
        [&titles](const QString &timeLeft) { titles.append(timeLeft); });
    controller.start("1m", "Call back");
    trigger(0);
    EXPECT_EQ(controller.titleTime(), "01:00 paused");
    EXPECT_EQ(
        controller.trayMenu()->actions().constFirst()->text(), "Call back – 1 min left, paused");
    EXPECT_FALSE(controller.trayMenu()->actions().constFirst()->isEnabled());
    trigger(2);
    EXPECT_EQ(titles, (QStringList { "01:00", "01:00 paused", QString() }));
    EXPECT_EQ(controller.trayMenu()->actions().mid(2), controller.commands());
}

// The windows come forward when the time is up and when the tray item is clicked.
TEST_F(CountdownControllerTest, TheWindowsAreWantedAtTheEndAndAtAClick)
{
    QSignalSpy wanted(&controller, &CountdownController::windowsWanted);
    controller.start("1m", "x");
    countdown.togglePopover();
    EXPECT_EQ(wanted.count(), 1);
    now += 60 * 1000;
    countdown.fireTimer();
    EXPECT_EQ(alerts, 1);
    EXPECT_EQ(wanted.count(), 2);
}

// What runs is in the settings file at once, so that a killed run leaves it; a later run goes on
// with the true time left, or the same pause.
TEST_F(CountdownControllerTest, ALaterRunGoesOnWithTheCountdown)
{
    controller.start("25m", "Call back");
    QSettings onDisk(settings.fileName(), QSettings::IniFormat);
    EXPECT_EQ(onDisk.value("countdown/task").toString(), "Call back");
    {
        const LaterRun later(settings, wallNow + 10 * 60 * 1000);
        EXPECT_TRUE(later.countdown.isRunning());
        EXPECT_FALSE(later.countdown.isPaused());
        EXPECT_EQ(later.countdown.shownTime(), "15:00");
        EXPECT_EQ(later.countdown.currentItemName(), "Call back");
        EXPECT_EQ(later.alerts, 0);
    }
    now += 60 * 1000;
    countdown.fireTimer();
    trigger(0);
    const LaterRun later(settings, wallNow + 3600 * 1000);
    EXPECT_TRUE(later.countdown.isPaused());
    EXPECT_EQ(later.countdown.shownTime(), "24:00");
}

// A countdown that ran out while no program ran says when, once; one stopped leaves nothing.
TEST_F(CountdownControllerTest, ALaterRunSaysWhenTheTimeRanOut)
{
    controller.start("25m", "Call back");
    const LaterRun later(settings, wallNow + 3600 * 1000);
    EXPECT_EQ(later.alerts, 1);
    EXPECT_FALSE(later.countdown.isRunning());
    EXPECT_TRUE(later.alertNote.startsWith("It ran out at ")) << later.alertNote.toStdString();
    EXPECT_TRUE(later.alertNote.endsWith(", while Quillfold was not running."));
    EXPECT_FALSE(settings.contains("countdown/task"));
    controller.start("25m", "Call back");
    trigger(2);
    const LaterRun afterStop(settings, wallNow);
    EXPECT_FALSE(afterStop.countdown.isRunning());
    EXPECT_EQ(afterStop.alerts, 0);
}

} // namespace
