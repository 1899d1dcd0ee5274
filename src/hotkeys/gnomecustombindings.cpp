// SPDX-License-Identifier: MIT
#include "gnomecustombindings.h"

#include "gtkaccelerator.h"

#include <QCoreApplication>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

// GLib's headers use the word that Qt defines as a keyword for signal sections.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace {

// Keeps the application's shortcuts as entries in GSettings and finds out which keys are taken. A
// list of paths in the media-keys schema says which entries count, and each path holds one entry
// with a name, a command and a binding. add checks for conflicts, writes the entries and then the
// list; remove shortens the list and then clears the entries; readers consult the list before an
// entry. The helpers turn GLib's values into Qt's and release them. open gives null for a schema
// that is not installed, so callers check isAvailable or the result first.
const char mediaKeysSchema[] = "org.gnome.settings-daemon.plugins.media-keys";
const char customBindingSchema[] = "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";
const char listKey[] = "custom-keybindings";
const QString listPath
    = QStringLiteral("/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/");
const QString ownPrefix = listPath + QStringLiteral("quillfold-");

// GNOME's own key bindings, where a key that the user's desktop already uses is found.
const char *const desktopSchemas[] = {
    "org.gnome.desktop.wm.keybindings",
    "org.gnome.shell.keybindings",
    "org.gnome.mutter.keybindings",
    mediaKeysSchema,
};

struct GObjectRelease
{
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct SchemaRelease
{
    void operator()(GSettingsSchema *schema) const { g_settings_schema_unref(schema); }
};
using Settings = std::unique_ptr<GSettings, GObjectRelease>;
using Schema = std::unique_ptr<GSettingsSchema, SchemaRelease>;

// GSettings aborts the process for a schema that is not installed, so each one is looked up
// first.
Schema lookUp(const char *id)
{
    GSettingsSchemaSource *source = g_settings_schema_source_get_default();
    return Schema(source ? g_settings_schema_source_lookup(source, id, TRUE) : nullptr);
}

Settings open(const char *id, const QString &path = {})
{
    const Schema schema = lookUp(id);
    if (!schema)
        return nullptr;
    // The settings object holds its own reference to the schema, and the temporary UTF-8 path
    // lives until the call ends. A null path is for schemas with a fixed path.
    return Settings(g_settings_new_full(
        schema.get(), nullptr, path.isEmpty() ? nullptr : path.toUtf8().constData()));
}

QString text(GSettings *settings, const char *key)
{
    gchar *value = g_settings_get_string(settings, key);
    const QString read = QString::fromUtf8(value);
    g_free(value);
    return read;
}

// The strings of a key that holds one string or a list of them; none for other keys.
QStringList strings(GSettings *settings, const char *key)
{
    GVariant *value = g_settings_get_value(settings, key);
    QStringList read;
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)) {
        read.append(QString::fromUtf8(g_variant_get_string(value, nullptr)));
    } else if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING_ARRAY)) {
        // Only the array is newly allocated; its strings belong to value, so they are copied
        // before the unref, and g_free is enough.
        const gchar **items = g_variant_get_strv(value, nullptr);
        for (const gchar **item = items; *item; ++item)
            read.append(QString::fromUtf8(*item));
        g_free(items);
    }
    g_variant_unref(value);
    return read;
}

bool setStrings(GSettings *settings, const char *key, const QStringList &list)
{
    std::vector<QByteArray> encoded;
    std::vector<const gchar *> items;
    for (const QString &item : list)
        encoded.push_back(item.toUtf8());
    // items points into encoded, so encoded is complete before this loop and lives past the write;
    // the null below ends the array.
    for (const QByteArray &item : encoded)
        items.push_back(item.constData());
    items.push_back(nullptr);
    return g_settings_set_strv(settings, key, items.data());
}

// The settings daemon splits the command as a shell would, without running one; each argument
// is quoted so that a path with spaces or quotes stays one argument.
QString commandLine(const QStringList &command)
{
    QStringList quoted;
    for (const QString &argument : command) {
        gchar *text = g_shell_quote(argument.toUtf8().constData());
        quoted.append(QString::fromUtf8(text));
        g_free(text);
    }
    return quoted.join(QLatin1Char(' '));
}

QStringList customBindingPaths()
{
    const Settings mediaKeys = open(mediaKeysSchema);
    return mediaKeys ? strings(mediaKeys.get(), listKey) : QStringList();
}

// Own entries are left out, so a key of this application is not reported as taken by itself.
QList<KeyHolder> customHolders()
{
    QList<KeyHolder> holders;
    for (const QString &path : customBindingPaths()) {
        // A path that names no entry is passed over: GSettings would abort on an empty one.
        if (!path.startsWith(u'/') || !path.endsWith(u'/') || path.startsWith(ownPrefix))
            continue;
        const Settings entry = open(customBindingSchema, path);
        if (!entry)
            continue;
        holders.append({ QCoreApplication::translate(
                             "GnomeCustomBindings", "the custom shortcut “%1” in GNOME Settings")
                             .arg(text(entry.get(), "name")),
            { text(entry.get(), "binding") } });
    }
    return holders;
}

QList<KeyHolder> desktopHolders(const char *id)
{
    const Schema schema = lookUp(id);
    const Settings settings = open(id);
    if (!schema || !settings)
        return {};
    QList<KeyHolder> holders;
    gchar **keys = g_settings_schema_list_keys(schema.get());
    for (gchar **key = keys; *key; ++key) {
        GSettingsSchemaKey *schemaKey = g_settings_schema_get_key(schema.get(), *key);
        // The summary belongs to schemaKey, so it is copied before the unref; a key without a
        // summary goes by its schema name.
        const gchar *summary = g_settings_schema_key_get_summary(schemaKey);
        holders.append({ QCoreApplication::translate("GnomeCustomBindings", "GNOME's “%1”")
                             .arg(QString::fromUtf8(summary ? summary : *key)),
            strings(settings.get(), *key) });
        g_settings_schema_key_unref(schemaKey);
    }
    g_strfreev(keys);
    return holders;
}

// Another program (GNOME Settings) may change the list at any time, so it is read again right
// before each write, and only this program's change is made to what it holds then.
bool changeList(const std::function<QStringList(const QStringList &)> &change)
{
    const Settings mediaKeys = open(mediaKeysSchema);
    const QStringList paths = strings(mediaKeys.get(), listKey);
    const QStringList changed = change(paths);
    return changed == paths || setStrings(mediaKeys.get(), listKey, changed);
}

bool writeEntry(const CustomBinding &binding)
{
    const Settings entry = open(customBindingSchema, GnomeCustomBindings::path(binding.id));
    // The && stops at the first refused write, so true means that all three values were taken.
    // entry is not tested: the caller must have checked isAvailable.
    return g_settings_set_string(entry.get(), "name", binding.name.toUtf8().constData())
        && g_settings_set_string(
            entry.get(), "command", commandLine(binding.command).toUtf8().constData())
        && g_settings_set_string(
            entry.get(), "binding", gtkAccelerator(binding.combination).toUtf8().constData());
}

} // namespace

bool GnomeCustomBindings::isAvailable()
{
    return lookUp(mediaKeysSchema) && lookUp(customBindingSchema);
}

QString GnomeCustomBindings::path(const QString &id)
{
    return ownPrefix + id + QLatin1Char('/');
}

QKeyCombination GnomeCustomBindings::boundKeys(const QString &id)
{
    // An entry out of the list may still hold keys, but they do not count as bound.
    if (!isAvailable() || !customBindingPaths().contains(path(id)))
        return {};
    const Settings entry = open(customBindingSchema, path(id));
    return parseGtkAccelerator(text(entry.get(), "binding"));
}

QStringList GnomeCustomBindings::command(const QString &id)
{
    if (!isAvailable() || !customBindingPaths().contains(path(id)))
        return {};
    const Settings entry = open(customBindingSchema, path(id));
    gchar **arguments = nullptr;
    QStringList split;
    if (g_shell_parse_argv(
            text(entry.get(), "command").toUtf8().constData(), nullptr, &arguments, nullptr)) {
        for (gchar **argument = arguments; *argument; ++argument)
            split.append(QString::fromUtf8(*argument));
        g_strfreev(arguments);
    }
    return split;
}

bool GnomeCustomBindings::setCommand(const QString &id, const QStringList &command)
{
    if (!isAvailable())
        return false;
    const Settings entry = open(customBindingSchema, path(id));
    const bool taken
        = g_settings_set_string(entry.get(), "command", commandLine(command).toUtf8().constData());
    g_settings_sync();
    return taken;
}

QStringList GnomeCustomBindings::listed(const QStringList &ids)
{
    const QStringList paths = isAvailable() ? customBindingPaths() : QStringList();
    QStringList found;
    std::copy_if(ids.cbegin(), ids.cend(), std::back_inserter(found),
        [&paths](const QString &id) { return paths.contains(path(id)); });
    return found;
}

QString GnomeCustomBindings::holderOf(QKeyCombination combination)
{
    QList<KeyHolder> holders = customHolders();
    for (const char *schema : desktopSchemas)
        holders += desktopHolders(schema);
    // The :: reaches the free function; a plain holderOf would find this member.
    return ::holderOf(combination, holders);
}

QList<GnomeCustomBindings::Added> GnomeCustomBindings::add(const QList<CustomBinding> &bindings)
{
    if (!isAvailable())
        return {};
    const QStringList paths = customBindingPaths();
    QList<Added> outcome;
    QStringList added;
    for (const CustomBinding &binding : bindings) {
        Added result { binding.id, paths.contains(path(binding.id)), QString() };
        if (!result.bound)
            result.holder = holderOf(binding.combination);
        if (!result.bound && result.holder.isEmpty() && writeEntry(binding))
            added.append(path(binding.id));
        outcome.append(result);
    }
    const bool listWritten = added.isEmpty()
        || changeList([&added](const QStringList &now) { return withPathsAdded(now, added); });
    g_settings_sync();
    for (Added &result : outcome)
        result.bound = result.bound || (listWritten && added.contains(path(result.id)));
    return outcome;
}

void GnomeCustomBindings::remove(const QStringList &ids)
{
    if (!isAvailable())
        return;
    QStringList own;
    for (const QString &id : ids)
        own.append(path(id));
    changeList([&own](const QStringList &now) { return withPathsRemoved(now, own); });
    for (const QString &entryPath : own) {
        const Settings entry = open(customBindingSchema, entryPath);
        for (const char *key : { "name", "command", "binding" })
            g_settings_reset(entry.get(), key);
    }
    g_settings_sync();
}
