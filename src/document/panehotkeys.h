// SPDX-License-Identifier: MIT
#pragma once

#include "hotkeys/desktophotkeys.h"
#include "pane.h"
#include "shortcutgroups.h"

#include <QMap>
#include <QObject>
#include <QPointer>

#include <functional>

class DocumentPrompts;
class QSettings;
class SingleViewController;
class SingleWindowController;

/// The hot keys Ctrl+Shift+J, K and L (Command-Shift on macOS), which bring the Doing, Todo and
/// Distractions pane forward from any application: how each stands on this desktop, the one
/// offer to add them to the desktop's own settings, and what the Keyboard Shortcuts alert says
/// of them.
class PaneHotKeys : public QObject
{
    Q_OBJECT

public:
    /// `firstWindow` gives the window that the offer is made in, or none.
    PaneHotKeys(QSettings *settings, DocumentPrompts *prompts,
        std::function<SingleWindowController *()> firstWindow, QObject *parent = nullptr);

    /// Claims the keys for the whole desktop. Where the desktop can keep them only in its own
    /// settings, offers once to add them there.
    void registerKeys();

    /// The panes whose hot key the desktop does not deliver.
    QList<Pane> unavailable() const;

    /// Keeps the Keyboard Shortcuts alert of `view` told how the keys stand, and lets it add
    /// them to the desktop's settings or remove them.
    void serveAlert(SingleViewController *view);

    /// The hot keys as the Keyboard Shortcuts window lists them. A pane's hot key reads as its
    /// status names the keys, where it does; one that is not active is marked so, with the
    /// reason where known.
    static ShortcutGroup shortcutGroup(const QMap<Pane, HotKeyStatus> &status = {});

signals:
    /// The hot key of `pane` was pressed.
    void activated(Pane pane);

private:
    QMap<Pane, HotKeyStatus> status() const;
    void showStatusIn(SingleViewController *view) const;
    void showStatus();
    void offerDesktopShortcuts();

    QSettings *m_settings;
    DocumentPrompts *m_prompts;
    std::function<SingleWindowController *()> m_firstWindow;
    DesktopHotKeys *m_keys;
    QList<QPointer<SingleViewController>> m_views;
};
