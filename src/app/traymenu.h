// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

class Autostart;
class DocumentController;
class QAction;
class QMenu;

/// The application's commands in the tray item's menu, around the countdown's: Doing, Todo and
/// Distractions, which bring the windows forward with that pane, before them; Start at Login
/// and Quit after them. The item shows while every window is hidden, so these are the way back.
class TrayMenu : public QObject
{
    Q_OBJECT

public:
    /// Adds the commands to `menu`, the panes before `countdownCommands`.
    TrayMenu(QMenu *menu, QAction *countdownCommands, DocumentController *documents,
        Autostart *autostart, QObject *parent = nullptr);
};
