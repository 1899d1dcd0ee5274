// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>

class QMenuBar;

/// A line of the Keyboard Shortcuts window: what the keys do, the keys in the platform's
/// notation, and what else there is to know, such as why they do not work now.
struct KeyboardShortcut
{
    QString command;
    QString keys;
    QString remark;

    friend bool operator==(const KeyboardShortcut &, const KeyboardShortcut &) = default;
};

/// A part of the Keyboard Shortcuts window: a heading and its lines.
struct ShortcutGroup
{
    QString title;
    QList<KeyboardShortcut> shortcuts;
};

/// The keys of the menus, a group for each menu of the bar, in the order of the bar: every
/// command with a key, in submenus too, as the menus name it and with each of its keys.
QList<ShortcutGroup> menuShortcutGroups(const QMenuBar &menuBar);

/// The keys that the panes take themselves, which no menu shows: Return and Shift+Return in
/// Doing, Shift+Return and Ctrl+Shift+X in Todo, and Esc in every pane.
QList<ShortcutGroup> paneKeyGroups();
