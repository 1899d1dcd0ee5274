// SPDX-License-Identifier: MIT
// The way each desktop serves the hot keys, in a Wayland session on a private session bus,
// with GNOME's settings kept in memory.
#include "fakeservice.h"
#include "hotkeys/desktophotkeys.h"
#include "hotkeys/gnomecustombindings.h"
#include "logcapture.h"
#include "printers.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

// The backends by name in the failures of tests.
void PrintTo(GlobalHotKey::Backend backend, std::ostream *os)
{
    constexpr const char *names[] = { "None", "X11", "Portal", "KGlobalAccel" };
    *os << names[int(backend)];
}

namespace {

// Before anything asks which session this is, or opens GSettings.
const bool waylandSession = qputenv("XDG_SESSION_TYPE", "wayland");
const bool inMemory = qputenv("GSETTINGS_BACKEND", "memory");

constexpr int deadline = 10000;

const QList<HotKey> keys {
    { "doing", "Doing", Qt::CTRL | Qt::SHIFT | Qt::Key_J },
    { "todo", "Todo", Qt::CTRL | Qt::SHIFT | Qt::Key_K },
    { "distractions", "Distractions", Qt::CTRL | Qt::SHIFT | Qt::Key_L },
};
const QStringList ids { "doing", "todo", "distractions" };

FakeService fakePortal()
{
    return FakeService(QStringLiteral(FAKE_PORTAL),
        QStringLiteral("org.freedesktop.portal.Desktop"),
        QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.quillfold.FakePortal"));
}

FakeService fakeKGlobalAccel()
{
    return FakeService(QStringLiteral(FAKE_KGLOBALACCEL), QStringLiteral("org.kde.kglobalaccel"),
        QStringLiteral("/kglobalaccel"), QStringLiteral("org.quillfold.FakeKGlobalAccel"));
}

/// A Wayland session of one desktop whose bus has neither a portal nor kglobalaccel.
class DesktopHotKeysTest : public ::testing::TestWithParam<const char *>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(waylandSession && inMemory);
        ASSERT_TRUE(startPrivateBus()) << "the private session bus did not start";
        qputenv("XDG_CURRENT_DESKTOP", GetParam());
    }

    void TearDown() override
    {
        qunsetenv("XDG_CURRENT_DESKTOP");
        GnomeCustomBindings::remove(ids);
    }
};

TEST_P(DesktopHotKeysTest, WithoutAPortalOnlyGnomeOffersItsOwnSettings)
{
    const bool gnome = QByteArray(GetParam()).contains("GNOME");
    if (gnome && !GnomeCustomBindings::isAvailable())
        GTEST_SKIP() << "GNOME's settings daemon schemas are not installed";
    DesktopHotKeys hotKeys(keys);
    QSignalSpy offered(&hotKeys, &DesktopHotKeys::desktopShortcutsOffered);
    LogCapture log;
    hotKeys.registerKeys();
    EXPECT_EQ(hotKeys.backend(), GlobalHotKey::Backend::None);
    EXPECT_EQ(hotKeys.inGnomeSettings(), gnome);
    EXPECT_EQ(offered.count(), gnome ? 1 : 0);
    EXPECT_EQ(hotKeys.canAddDesktopShortcuts(), gnome);
    EXPECT_FALSE(hotKeys.canRemoveDesktopShortcuts());
    EXPECT_FALSE(hotKeys.status("todo").active);
    EXPECT_EQ(log.lines().filter("global hot keys").size(), 1)
        << log.lines().join('\n').toStdString();
    EXPECT_EQ(hotKeys.advice().contains("quillfold --pane todo"), !gnome);
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, DesktopHotKeysTest, ::testing::Values("GNOME", "ubuntu:GNOME", "sway", "XFCE"));

class GnomeHotKeysTest : public DesktopHotKeysTest
{
protected:
    /// Disables the key's entry as GNOME Settings does: no keys.
    static void setDisabled(const QString &id) { setKeys(id, ""); }

    /// Gives the key's entry other keys, as the user may in GNOME Settings.
    static void setKeys(const QString &id, const char *accelerator)
    {
        GSettings *entry = g_settings_new_with_path(
            "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding",
            GnomeCustomBindings::path(id).toUtf8().constData());
        g_settings_set_string(entry, "binding", accelerator);
        g_object_unref(entry);
    }
};

TEST_P(GnomeHotKeysTest, KeysAddedShowAsBoundWithTheKeysTheUserChose)
{
    if (!GnomeCustomBindings::isAvailable())
        GTEST_SKIP() << "GNOME's settings daemon schemas are not installed";
    DesktopHotKeys hotKeys(keys);
    hotKeys.registerKeys();
    QSignalSpy changed(&hotKeys, &DesktopHotKeys::statusChanged);
    hotKeys.addDesktopShortcuts();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(hotKeys.canAddDesktopShortcuts());
    EXPECT_TRUE(hotKeys.canRemoveDesktopShortcuts());
    EXPECT_TRUE(hotKeys.status("doing").active);
    EXPECT_EQ(hotKeys.status("doing").keys, "Ctrl+Shift+J");
    EXPECT_FALSE(hotKeys.advice().contains("quillfold --pane"));

    // A later start finds them there, and asks nothing.
    DesktopHotKeys later(keys);
    QSignalSpy offered(&later, &DesktopHotKeys::desktopShortcutsOffered);
    LogCapture log;
    later.registerKeys();
    EXPECT_EQ(offered.count(), 0);
    EXPECT_EQ(log.lines().filter("global hot keys"), QStringList());
    // A key the user disabled in GNOME Settings is theirs: adding would not bring it back.
    setDisabled("todo");
    EXPECT_FALSE(later.status("todo").active);
    EXPECT_FALSE(later.canAddDesktopShortcuts());
    later.removeDesktopShortcuts();
    EXPECT_FALSE(later.status("doing").active);
    EXPECT_TRUE(later.canAddDesktopShortcuts());
}

// As GNOME before 48 with another desktop's portal installed: the portal says it offers global
// shortcuts, then cannot bind them.
TEST_P(GnomeHotKeysTest, APortalThatFailsToBindCountsAsNone)
{
    if (!GnomeCustomBindings::isAvailable())
        GTEST_SKIP() << "GNOME's settings daemon schemas are not installed";
    FakeService portal = fakePortal();
    ASSERT_TRUE(portal.start({ QStringLiteral("refused") }));
    DesktopHotKeys hotKeys(keys);
    QSignalSpy offered(&hotKeys, &DesktopHotKeys::desktopShortcutsOffered);
    hotKeys.registerKeys();
    EXPECT_EQ(hotKeys.backend(), GlobalHotKey::Backend::Portal);
    EXPECT_FALSE(hotKeys.inGnomeSettings());
    EXPECT_TRUE(offered.wait(deadline));
    EXPECT_EQ(hotKeys.backend(), GlobalHotKey::Backend::None);
    EXPECT_TRUE(hotKeys.inGnomeSettings());
    EXPECT_EQ(offered.count(), 1);
    EXPECT_TRUE(portal.stop());
}

/// Sets PATH to a folder of its own while it lasts, where `quillfold` is a link to `target`,
/// or missing when `target` is empty.
class ProgramPath
{
public:
    explicit ProgramPath(const QString &target)
        : m_previous(qgetenv("PATH"))
    {
        if (!target.isEmpty()) {
            EXPECT_TRUE(QFile::link(target, m_folder.filePath("quillfold")));
        }
        qputenv("PATH", QFile::encodeName(m_folder.path()));
    }
    ~ProgramPath() { qputenv("PATH", m_previous); }
    ProgramPath(const ProgramPath &) = delete;
    ProgramPath &operator=(const ProgramPath &) = delete;

private:
    QTemporaryDir m_folder;
    QByteArray m_previous;
};

// The command is the installed desktop entry's where PATH leads to this program: a package
// installed later, or a copy moved, leaves the entry working.
TEST_P(GnomeHotKeysTest, AnEntryRunsQuillfoldFromThePathWhereThatIsThisProgram)
{
    if (!GnomeCustomBindings::isAvailable())
        GTEST_SKIP() << "GNOME's settings daemon schemas are not installed";
    const QString self = QCoreApplication::applicationFilePath();
    const struct
    {
        // What `quillfold` in PATH is: this program, another one, or nothing.
        QString pathProgram;
        QString command;
    } cases[] = {
        { self, "quillfold" },
        { "/bin/true", self },
        { QString(), self },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pathProgram.toStdString());
        const ProgramPath path(c.pathProgram);
        DesktopHotKeys hotKeys(keys);
        hotKeys.registerKeys();
        hotKeys.addDesktopShortcuts();
        EXPECT_EQ(
            GnomeCustomBindings::command("doing"), QStringList({ c.command, "--pane", "doing" }));
        EXPECT_TRUE(hotKeys.status("doing").active);
        GnomeCustomBindings::remove(ids);
    }
}

// Entries that a copy in a build folder added run that copy, or nothing once it is gone: they
// are not bound, and adding makes them run this program again, keeping the user's keys.
TEST_P(GnomeHotKeysTest, AnEntryThatRunsAnotherProgramIsNotBoundAndIsMended)
{
    if (!GnomeCustomBindings::isAvailable())
        GTEST_SKIP() << "GNOME's settings daemon schemas are not installed";
    const ProgramPath path(QString {});
    DesktopHotKeys hotKeys(keys);
    hotKeys.registerKeys();
    hotKeys.addDesktopShortcuts();
    ASSERT_TRUE(
        GnomeCustomBindings::setCommand("doing", { "/gone/build/quillfold", "--pane", "doing" }));
    ASSERT_TRUE(GnomeCustomBindings::setCommand("todo", { "/bin/true", "--pane", "todo" }));
    setKeys("doing", "<Super>j");

    EXPECT_FALSE(hotKeys.status("doing").active);
    EXPECT_EQ(hotKeys.status("doing").problem, "it runs /gone/build/quillfold, which is not there");
    EXPECT_FALSE(hotKeys.status("todo").active);
    EXPECT_EQ(hotKeys.status("todo").problem, "it runs /bin/true, not this Quillfold");
    EXPECT_TRUE(hotKeys.status("distractions").active);
    EXPECT_TRUE(hotKeys.canAddDesktopShortcuts());
    EXPECT_TRUE(hotKeys.advice().contains("run this Quillfold")) << hotKeys.advice().toStdString();

    hotKeys.addDesktopShortcuts();
    for (const QString &id : ids) {
        EXPECT_TRUE(hotKeys.status(id).active) << id.toStdString();
        EXPECT_EQ(GnomeCustomBindings::command(id),
            QStringList({ QCoreApplication::applicationFilePath(), "--pane", id }));
    }
    EXPECT_EQ(hotKeys.status("doing").keys, "Meta+J");
    EXPECT_FALSE(hotKeys.canAddDesktopShortcuts());
}

INSTANTIATE_TEST_SUITE_P(Gnome, GnomeHotKeysTest, ::testing::Values("GNOME"));

using Backend = GlobalHotKey::Backend;

/// The services of a KDE session, and the backends the keys then take in turn.
struct KdeCase
{
    const char *name;
    /// What the fake portal is started with; it is not started where this is empty.
    QStringList portal;
    /// What the fake kglobalaccel is started with, where it is started.
    std::optional<QStringList> kglobalaccel;
    QList<Backend> taken;
};

void PrintTo(const KdeCase &c, std::ostream *os)
{
    *os << c.name;
}

/// A Wayland session of KDE: where the portal binds nothing, kglobalaccel is the next way,
/// and where that refuses too there is none; GNOME Settings are never one.
class KdeHotKeysTest : public ::testing::TestWithParam<KdeCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(waylandSession);
        ASSERT_TRUE(startPrivateBus()) << "the private session bus did not start";
        qputenv("XDG_CURRENT_DESKTOP", "KDE");
    }

    void TearDown() override { qunsetenv("XDG_CURRENT_DESKTOP"); }
};

TEST_P(KdeHotKeysTest, TakesTheNextBackendWhereOneBindsNothing)
{
    FakeService portal = fakePortal();
    if (!GetParam().portal.isEmpty()) {
        ASSERT_TRUE(portal.start(GetParam().portal));
    }
    FakeService kglobalaccel = fakeKGlobalAccel();
    if (GetParam().kglobalaccel) {
        ASSERT_TRUE(kglobalaccel.start(*GetParam().kglobalaccel));
    }
    LogCapture log;
    DesktopHotKeys hotKeys(keys);
    QList<Backend> taken;
    QObject::connect(&hotKeys, &DesktopHotKeys::statusChanged, &hotKeys, [&] {
        if (taken.isEmpty() || taken.constLast() != hotKeys.backend())
            taken.append(hotKeys.backend());
    });
    hotKeys.registerKeys();
    const bool served = GetParam().taken.constLast() != Backend::None;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return taken == GetParam().taken && hotKeys.status("todo").active == served; },
        deadline))
        << ::testing::PrintToString(taken);
    EXPECT_FALSE(hotKeys.inGnomeSettings());
    EXPECT_EQ(log.lines().filter("global hot keys").size(), served ? 0 : 1)
        << log.lines().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Services, KdeHotKeysTest,
    ::testing::Values(KdeCase { "PortalBinds", { "bound" }, std::nullopt, { Backend::Portal } },
        KdeCase { "PortalBindsNothing", { "refused" }, QStringList(),
            { Backend::Portal, Backend::KGlobalAccel } },
        KdeCase { "NoPortal", {}, QStringList(), { Backend::KGlobalAccel } },
        KdeCase { "KGlobalAccelRefuses", { "refused" }, QStringList { "refuse=doRegister" },
            { Backend::Portal, Backend::KGlobalAccel, Backend::None } },
        KdeCase { "NoService", {}, std::nullopt, { Backend::None } }),
    [](const ::testing::TestParamInfo<KdeCase> &info) { return info.param.name; });

} // namespace
