// SPDX-License-Identifier: MIT
#include "traymenu.h"

#include "autostart.h"
#include "document/documentcontroller.h"

#include <QAction>
#include <QMenu>

TrayMenu::TrayMenu(QMenu *menu, QAction *countdownCommands, DocumentController *documents,
    Autostart *autostart, QObject *parent)
    : QObject(parent)
{
    const std::pair<Pane, QString> panes[] = {
        { Pane::Doing, tr("Doing") },
        { Pane::Todo, tr("Todo") },
        { Pane::Distractions, tr("Distractions") },
    };
    for (const auto &entry : panes) {
        auto *action = new QAction(entry.second, menu);
        const Pane pane = entry.first;
        connect(action, &QAction::triggered, documents,
            [documents, pane] { documents->activatePane(pane); });
        menu->insertAction(countdownCommands, action);
    }
    menu->insertSeparator(countdownCommands);
    menu->addSeparator();
    QAction *startAtLogin = menu->addAction(tr("Start at Login"));
    startAtLogin->setCheckable(true);
    // The entry is read anew each time: the user may have removed it by hand.
    connect(menu, &QMenu::aboutToShow, startAtLogin,
        [startAtLogin, autostart] { startAtLogin->setChecked(autostart->isEnabled()); });
    connect(startAtLogin, &QAction::triggered, autostart,
        [autostart](bool enabled) { autostart->choose(enabled, nullptr); });
    connect(menu->addAction(tr("Quit")), &QAction::triggered, documents, &DocumentController::quit);
}
