// SPDX-License-Identifier: MIT
#pragma once

#include <QKeyCombination>
#include <QList>
#include <QString>
#include <QStringList>

/// A key binding that GNOME's settings daemon runs a command for.
struct CustomBinding
{
    /// Names the entry: its settings path ends in "quillfold-ID/".
    QString id;
    /// What the user sees in GNOME Settings, such as "Quillfold: show Doing".
    QString name;
    /// The program and its arguments.
    QStringList command;
    QKeyCombination combination;
};

/// The application's own entries among GNOME's custom key bindings, through GSettings: the
/// settings daemon runs their commands on their keys, and GNOME Settings lets the user change
/// them. Only entries under the application's own paths are ever written or removed; the
/// user's other bindings are read only to find keys that are taken. The list is read again
/// right before each write and changed only by the application's own entries, so that what
/// another program (GNOME Settings) put there meanwhile stays.
class GnomeCustomBindings
{
public:
    /// The outcome of adding one binding.
    struct Added
    {
        QString id;
        /// True when the entry is in the list now, added or there before.
        bool bound = false;
        /// Where the keys were taken, what holds them, such as “Switch to workspace 1”.
        QString holder;
    };

    /// True when GNOME's settings daemon keeps custom key bindings here: its schemas are
    /// installed.
    static bool isAvailable();

    /// The keys of the application's entry, as the user may have changed them in GNOME
    /// Settings; an invalid combination when the entry is not in the list or has no keys.
    static QKeyCombination boundKeys(const QString &id);

    /// The program and arguments of the application's entry, split as the settings daemon
    /// splits its command; empty when the entry is not in the list or its command cannot be
    /// split.
    static QStringList command(const QString &id);

    /// Makes the application's entry run `command`, leaving its name and keys as they are;
    /// false when the settings refused it.
    static bool setCommand(const QString &id, const QStringList &command);

    /// The ids of the application's entries that are in the list.
    static QStringList listed(const QStringList &ids);

    /// What holds the combination outside the application's entries: another custom binding
    /// or one of GNOME's own key bindings; empty when it is free.
    static QString holderOf(QKeyCombination combination);

    /// Adds the entry of each binding that is not in the list yet and whose keys are free, at
    /// the end of the list; an entry there already is left as the user made it. A binding that
    /// the settings refused to take (an administrator's lock) is not bound.
    static QList<Added> add(const QList<CustomBinding> &bindings);

    /// Takes the application's entries out of the list and clears their settings.
    static void remove(const QStringList &ids);

    /// The settings path of the application's entry.
    static QString path(const QString &id);
};
