// SPDX-License-Identifier: MIT
// GNOME's custom key bindings through the installed GSettings schemas, kept in memory.
#include "hotkeys/gnomecustombindings.h"
#include "printers.h"

#include <gtest/gtest.h>

#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

#include <memory>

namespace {

// Before anything opens GSettings: nothing these tests write outlives them.
const bool inMemory = qputenv("GSETTINGS_BACKEND", "memory");

// It stays a plain C string because both g_settings_new and the TakenCase table take it as one.
const char mediaKeys[] = "org.gnome.settings-daemon.plugins.media-keys";
// The trailing slash matters: a GSettings path must begin and end with one, and entry paths are
// made by appending to this, as "custom0/" below.
const QString listPath
    = QStringLiteral("/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/");
const QString terminalPath = listPath + QStringLiteral("custom0/");

// Gives back the one reference that g_settings_new and g_settings_new_with_path hand to their
// caller, so each Settings frees its object at the end of its scope.
struct Unref
{
    void operator()(gpointer object) const { g_object_unref(object); }
};
using Settings = std::unique_ptr<GSettings, Unref>;

// A schema with a fixed path is opened by name alone; a relocatable one, as the custom binding's
// is, has no path of its own and must be given one.
Settings settings(const char *schema, const QString &path = {})
{
    if (path.isEmpty())
        return Settings(g_settings_new(schema));
    return Settings(g_settings_new_with_path(schema, path.toUtf8().constData()));
}

Settings entry(const QString &path)
{
    return settings("org.gnome.settings-daemon.plugins.media-keys.custom-keybinding", path);
}

QString text(const Settings &settings, const char *key)
{
    // GLib returns a newly allocated string that the caller owns, so it is copied into a QString
    // before it is freed.
    gchar *value = g_settings_get_string(settings.get(), key);
    const QString read = QString::fromUtf8(value);
    g_free(value);
    return read;
}

QStringList list()
{
    // The temporary Settings is gone after this statement, but the array is a copy that ends with
    // a null pointer and needs g_strfreev for itself and its strings.
    gchar **paths = g_settings_get_strv(settings(mediaKeys).get(), "custom-keybindings");
    QStringList read;
    for (gchar **path = paths; *path; ++path)
        read.append(QString::fromUtf8(*path));
    g_strfreev(paths);
    return read;
}

void setList(const QStringList &paths)
{
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE_STRING_ARRAY);
    for (const QString &path : paths)
        g_variant_builder_add(&builder, "s", path.toUtf8().constData());
    // The builder's result is a floating reference that g_settings_set_value takes over, so
    // nothing is left to unref here.
    g_settings_set_value(
        settings(mediaKeys).get(), "custom-keybindings", g_variant_builder_end(&builder));
}

void setKeys(const char *schema, const char *key, const char *accelerator)
{
    // Replaces every accelerator of the key with this one; GLib finds the end of the array by the
    // null pointer.
    const char *keys[] = { accelerator, nullptr };
    g_settings_set_strv(settings(schema).get(), key, keys);
}

const QKeyCombination ctrlShiftJ = Qt::CTRL | Qt::SHIFT | Qt::Key_J;
const QKeyCombination ctrlShiftK = Qt::CTRL | Qt::SHIFT | Qt::Key_K;
const QKeyCombination ctrlShiftL = Qt::CTRL | Qt::SHIFT | Qt::Key_L;

const QList<CustomBinding> bindings {
    { "doing", "Quillfold: show Doing", { "/opt/my apps/quill'fold", "--pane", "doing" },
        ctrlShiftJ },
    { "todo", "Quillfold: show Todo", { "/opt/my apps/quill'fold", "--pane", "todo" }, ctrlShiftK },
    { "distractions", "Quillfold: show Distractions",
        { "/opt/my apps/quill'fold", "--pane", "distractions" }, ctrlShiftL },
};
// Same ids in the same order as in `bindings`, since one test compares what listed() returns with
// this list directly.
const QStringList ids { "doing", "todo", "distractions" };

/// A user with one custom binding of their own: a terminal on Super+T.
class GnomeCustomBindingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(inMemory);
        if (!GnomeCustomBindings::isAvailable())
            GTEST_SKIP() << "GNOME's settings daemon schemas are not installed "
                            "(scripts/setup installs gnome-settings-daemon)";
        // Writing all three values and replacing the whole list gives each test the same start,
        // whatever an earlier one left in the terminal's entry.
        const Settings terminal = entry(terminalPath);
        g_settings_set_string(terminal.get(), "name", "Terminal");
        g_settings_set_string(terminal.get(), "command", "gnome-terminal");
        g_settings_set_string(terminal.get(), "binding", "<Super>t");
        setList({ terminalPath });
    }

    void TearDown() override
    {
        // The memory backend lasts as long as the process, so a key taken in one test would still
        // be taken in the next. These four are the ones the TakenTest cases set through setKeys.
        g_settings_reset(settings("org.gnome.desktop.wm.keybindings").get(), "minimize");
        g_settings_reset(settings("org.gnome.shell.keybindings").get(), "toggle-message-tray");
        g_settings_reset(settings("org.gnome.mutter.keybindings").get(), "toggle-tiled-left");
        g_settings_reset(settings(mediaKeys).get(), "screensaver");
        GnomeCustomBindings::remove(ids);
    }
};

TEST_F(GnomeCustomBindingsTest, AddsItsEntriesAfterTheUsersOwnAndKeepsTheirs)
{
    const QList<GnomeCustomBindings::Added> added = GnomeCustomBindings::add(bindings);
    ASSERT_EQ(added.size(), 3);
    for (const GnomeCustomBindings::Added &each : added)
        EXPECT_TRUE(each.bound && each.holder.isEmpty()) << each.id.toStdString();
    // Checks the order as well: the user's entry stays first, and the new ones follow in the order
    // of `bindings`.
    EXPECT_EQ(list(),
        QStringList({ terminalPath, listPath + "quillfold-doing/", listPath + "quillfold-todo/",
            listPath + "quillfold-distractions/" }));
    const Settings doing = entry(listPath + "quillfold-doing/");
    EXPECT_EQ(text(doing, "name"), "Quillfold: show Doing");
    // Split as the settings daemon splits it, the command gives the same three arguments.
    EXPECT_EQ(text(doing, "command"), R"('/opt/my apps/quill'\''fold' '--pane' 'doing')");
    EXPECT_EQ(text(doing, "binding"), "<Control><Shift>j");
    EXPECT_EQ(text(entry(terminalPath), "binding"), "<Super>t");
    EXPECT_EQ(GnomeCustomBindings::boundKeys("todo"), ctrlShiftK);
}

TEST_F(GnomeCustomBindingsTest, ASecondAddWritesNothingAndKeepsTheKeysTheUserChose)
{
    GnomeCustomBindings::add(bindings);
    // Plays the user changing the keys in the settings afterwards, from Ctrl+Shift+J to Super+J.
    g_settings_set_string(entry(listPath + "quillfold-doing/").get(), "binding", "<Super>j");
    const QStringList before = list();
    // An entry already listed counts as bound even though its keys are no longer those asked for.
    for (const GnomeCustomBindings::Added &each : GnomeCustomBindings::add(bindings))
        EXPECT_TRUE(each.bound) << each.id.toStdString();
    EXPECT_EQ(list(), before);
    EXPECT_EQ(GnomeCustomBindings::boundKeys("doing"), Qt::META | Qt::Key_J);
}

/// Adds a binding of the user's to the list, as GNOME Settings would, the first time the entry
/// at `watched` changes: GSettings tells of a change at once, in the middle of the writer's
/// work.
class ListChangedMeanwhile
{
public:
    ListChangedMeanwhile(const QString &watched, const QString &added)
        : m_watched(entry(watched))
        , m_added(added)
    {
        g_signal_connect(m_watched.get(), "changed",
            G_CALLBACK(+[](GSettings *, gchar *, gpointer self) {
                static_cast<ListChangedMeanwhile *>(self)->change();
            }),
            this);
    }
    ~ListChangedMeanwhile() { g_signal_handlers_disconnect_by_data(m_watched.get(), this); }
    ListChangedMeanwhile(const ListChangedMeanwhile &) = delete;
    ListChangedMeanwhile &operator=(const ListChangedMeanwhile &) = delete;

    bool changed() const { return m_changed; }

private:
    void change()
    {
        if (m_changed)
            return;
        m_changed = true;
        setList(list() << m_added);
    }

    Settings m_watched;
    QString m_added;
    bool m_changed = false;
};

// The first entry is written after the list was read for its look-ups, and before the list is
// written.
TEST_F(GnomeCustomBindingsTest, AnAddKeepsWhatAnotherProgramAddedMeanwhile)
{
    const QString usersOwn = listPath + "custom1/";
    const ListChangedMeanwhile settingsApp(listPath + "quillfold-doing/", usersOwn);
    GnomeCustomBindings::add(bindings);
    ASSERT_TRUE(settingsApp.changed());
    EXPECT_EQ(list(),
        QStringList({ terminalPath, usersOwn, listPath + "quillfold-doing/",
            listPath + "quillfold-todo/", listPath + "quillfold-distractions/" }));
}

// GSettings aborts the process for an entry without a path, so a list that holds one must be
// read with care.
TEST_F(GnomeCustomBindingsTest, AnEmptyPathInTheUsersListIsPassedOver)
{
    setList({ QString(), terminalPath });
    const QList<GnomeCustomBindings::Added> added = GnomeCustomBindings::add(bindings);
    ASSERT_EQ(added.size(), 3);
    EXPECT_TRUE(added[0].bound);
    // The empty path keeps its place in the list; only the first three paths are compared, which
    // shows that the new entries go behind both old ones.
    EXPECT_EQ(
        list().mid(0, 3), QStringList({ QString(), terminalPath, listPath + "quillfold-doing/" }));
}

TEST_F(GnomeCustomBindingsTest, RemoveTakesOutExactlyItsOwnEntries)
{
    GnomeCustomBindings::add(bindings);
    EXPECT_EQ(GnomeCustomBindings::listed(ids), ids);
    const QString usersOwn = listPath + "custom1/";
    setList(list() << usersOwn);
    GnomeCustomBindings::remove(ids);
    EXPECT_EQ(list(), QStringList({ terminalPath, usersOwn }));
    EXPECT_TRUE(GnomeCustomBindings::listed(ids).isEmpty());
    EXPECT_EQ(GnomeCustomBindings::boundKeys("doing"), QKeyCombination());
    EXPECT_EQ(text(entry(listPath + "quillfold-doing/"), "command"), QString());
}

/// A key that something else holds is not written, and the outcome names what holds it.
struct TakenCase
{
    const char *name;
    const char *schema;
    const char *key;
    const char *holder;
};

// The fixture supplies the terminal entry and the resets, WithParamInterface the GetParam() that
// TEST_P needs.
class TakenTest : public GnomeCustomBindingsTest, public ::testing::WithParamInterface<TakenCase>
{};

TEST_P(TakenTest, LeavesATakenKeyOutAndNamesItsHolder)
{
    // An empty schema selects the user's own terminal entry as the holder. Both accelerators mean
    // Ctrl+Shift+K but are spelled unlike the "<Control><Shift>" form that add() writes, so a
    // comparison of the text alone would miss the clash.
    if (QString::fromLatin1(GetParam().schema).isEmpty())
        g_settings_set_string(entry(terminalPath).get(), "binding", "<Primary><Shift>k");
    else
        setKeys(GetParam().schema, GetParam().key, "<Shift><Control>K");
    const QList<GnomeCustomBindings::Added> added = GnomeCustomBindings::add(bindings);
    ASSERT_EQ(added.size(), 3);
    EXPECT_FALSE(added[1].bound);
    EXPECT_EQ(added[1].holder, QString::fromUtf8(GetParam().holder));
    EXPECT_TRUE(added[0].bound && added[2].bound);
    EXPECT_EQ(list(),
        QStringList(
            { terminalPath, listPath + "quillfold-doing/", listPath + "quillfold-distractions/" }));
}

// A further case that sets another schema key needs its reset in TearDown as well. The name of
// each case becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Holders, TakenTest,
    ::testing::Values(
        TakenCase { "UsersOwn", "", "", "the custom shortcut “Terminal” in GNOME Settings" },
        TakenCase { "WindowManager", "org.gnome.desktop.wm.keybindings", "minimize",
            "GNOME's “Minimize window”" },
        TakenCase { "Shell", "org.gnome.shell.keybindings", "toggle-message-tray",
            "GNOME's “Keybinding to toggle the visibility of the notification list”" },
        TakenCase { "Mutter", "org.gnome.mutter.keybindings", "toggle-tiled-left",
            "GNOME's “View split on left”" },
        TakenCase { "MediaKeys", mediaKeys, "screensaver", "GNOME's “Lock screen”" }),
    [](const ::testing::TestParamInfo<TakenCase> &info) { return info.param.name; });

} // namespace
