// SPDX-License-Identifier: MIT
#include "app/autostart.h"

#include "document/fakeprompts.h"
#include "document/singlewindowcontroller.h"
#include "fixtures.h"
#include "printers.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QString readText(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

// What desktop-file-validate says of the file: empty when it finds nothing wrong.
QString validatorComplaints(const QString &path)
{
    QProcess validator;
    validator.setProcessChannelMode(QProcess::MergedChannels);
    validator.start("desktop-file-validate", { path });
    if (!validator.waitForFinished(20000))
        return "desktop-file-validate did not run: " + validator.errorString();
    const QString output = QString::fromUtf8(validator.readAll()).trimmed();
    return validator.exitCode() == 0 && output.isEmpty()
        ? QString()
        : output + " (exit code " + QString::number(validator.exitCode()) + ")";
}

class AutostartTest : public ::testing::Test
{
protected:
    // Offers the command in the window, shown and active, so that a trigger runs it at once.
    QAction *serveShownWindow()
    {
        autostart.serve(&window);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        return window.findChild<QAction *>("startAtLoginAction");
    }

    void showFileMenu() { emit window.findChild<QMenu *>("fileMenu")->aboutToShow(); }

    QTemporaryDir dir;
    QString entry = dir.filePath("config/autostart/org.quillfold.Quillfold.desktop");
    FakePrompts prompts;
    Autostart autostart { entry, "/usr/bin/quillfold", &prompts };
    QSettings settings { dir.filePath("settings.ini"), QSettings::IniFormat };
    SingleWindowController window { &settings };
};

TEST_F(AutostartTest, IsOffUntilTurnedOnAndWritesAValidEntryThatStartsHidden)
{
    EXPECT_FALSE(autostart.isEnabled());
    ASSERT_TRUE(succeeded(autostart.setEnabled(true)));
    EXPECT_TRUE(autostart.isEnabled());
    EXPECT_EQ(readText(entry),
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Version=1.4\n"
        "Name=Quillfold\n"
        "Comment=Starts Quillfold with its windows hidden, so that its hot keys work\n"
        "Exec=/usr/bin/quillfold --hidden\n"
        "TryExec=/usr/bin/quillfold\n"
        "Icon=org.quillfold.Quillfold\n"
        "Terminal=false\n"
        "StartupNotify=false\n");
    EXPECT_EQ(validatorComplaints(entry), "");

    ASSERT_TRUE(succeeded(autostart.setEnabled(false)));
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_FALSE(autostart.isEnabled());
    EXPECT_TRUE(succeeded(autostart.setEnabled(false))) << "turning off what is off";
}

struct ProgramCase
{
    const char *name;
    QString program;
    QString exec;
    QString tryExec;

    friend void PrintTo(const ProgramCase &row, std::ostream *os) { *os << row.name; }
};

// The Exec key quotes a word with a reserved character, escaping what stays special inside the
// quotes; the file then escapes each backslash once more, as every string value does.
const ProgramCase programs[] = {
    { "InstalledName", "quillfold", "Exec=quillfold --hidden", "TryExec=quillfold" },
    { "BuildFolder", "/home/ann/src/quillfold/build/src/quillfold",
        "Exec=/home/ann/src/quillfold/build/src/quillfold --hidden",
        "TryExec=/home/ann/src/quillfold/build/src/quillfold" },
    { "Space", "/home/ann/my builds/quillfold", R"(Exec="/home/ann/my builds/quillfold" --hidden)",
        "TryExec=/home/ann/my builds/quillfold" },
    { "QuoteDollarAndPercent", R"(/tmp/a"b$c%d/quillfold)",
        R"(Exec="/tmp/a\\"b\\$c%%d/quillfold" --hidden)", R"(TryExec=/tmp/a"b$c%d/quillfold)" },
    { "Backslash", R"(/tmp/a\b/quillfold)", R"(Exec="/tmp/a\\\\b/quillfold" --hidden)",
        R"(TryExec=/tmp/a\\b/quillfold)" },
};

class AutostartProgramTest : public ::testing::TestWithParam<ProgramCase>
{};

TEST_P(AutostartProgramTest, ExecNamesTheProgramAsTheDesktopReadsIt)
{
    QTemporaryDir dir;
    const QString entry = dir.filePath("org.quillfold.Quillfold.desktop");
    FakePrompts prompts;
    Autostart autostart(entry, GetParam().program, &prompts);
    ASSERT_TRUE(succeeded(autostart.setEnabled(true)));
    const QStringList lines = readText(entry).split('\n');
    EXPECT_TRUE(lines.contains(GetParam().exec)) << readText(entry).toStdString();
    EXPECT_TRUE(lines.contains(GetParam().tryExec)) << readText(entry).toStdString();
    EXPECT_EQ(validatorComplaints(entry), "");
}

INSTANTIATE_TEST_SUITE_P(, AutostartProgramTest, ::testing::ValuesIn(programs),
    [](const ::testing::TestParamInfo<ProgramCase> &info) { return info.param.name; });

// The check mark is read from the folder each time the menu opens, so that an entry removed by
// hand, or in the desktop's settings, shows as off.
TEST_F(AutostartTest, TheMenuShowsWhetherTheEntryIsThereEachTimeItOpens)
{
    QAction *action = serveShownWindow();
    ASSERT_TRUE(window.findChild<QMenu *>("fileMenu")->actions().contains(action));
    ASSERT_TRUE(action->isCheckable());
    showFileMenu();
    EXPECT_FALSE(action->isChecked());

    action->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(entry); })) << "no entry written";
    EXPECT_TRUE(action->isChecked());

    ASSERT_TRUE(QFile::remove(entry));
    showFileMenu();
    EXPECT_FALSE(action->isChecked());

    ASSERT_TRUE(succeeded(autostart.setEnabled(true)));
    showFileMenu();
    EXPECT_TRUE(action->isChecked());
    action->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(entry); })) << "entry not removed";
    EXPECT_FALSE(action->isChecked());
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('\n').toStdString();
}

TEST_F(AutostartTest, AnEntryThatCannotBeWrittenIsToldAndTheCommandStaysOff)
{
    // A file where the autostart folder should be.
    ASSERT_TRUE(QDir(dir.path()).mkpath("config"));
    writeFile(dir.filePath("config/autostart"), "not a folder");
    QAction *action = serveShownWindow();
    action->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !prompts.errors.isEmpty(); })) << "nothing told";
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors[0].startsWith("Quillfold cannot start at login"))
        << prompts.errors[0].toStdString();
    EXPECT_TRUE(prompts.errors[0].contains(entry)) << prompts.errors[0].toStdString();
    showFileMenu();
    EXPECT_FALSE(action->isChecked());
    EXPECT_FALSE(autostart.isEnabled());
}

TEST(AutostartPathTest, TheEntryIsInTheUsersConfigurationFolder)
{
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/tmp/elsewhere/config");
    EXPECT_EQ(Autostart::defaultEntryPath(),
        "/tmp/elsewhere/config/autostart/org.quillfold.Quillfold.desktop");
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(Autostart::defaultEntryPath(),
        QDir::homePath() + "/.config/autostart/org.quillfold.Quillfold.desktop");
    if (!previous.isNull())
        qputenv("XDG_CONFIG_HOME", previous);
}

} // namespace
