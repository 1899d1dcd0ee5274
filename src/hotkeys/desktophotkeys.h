// SPDX-License-Identifier: MIT
// The words of this folder: a *hot key* is a key combination that the user presses anywhere,
// whichever application is in front, to bring Quillfold forward; its *keys* are the ones the
// desktop delivers for it; a *backend* is the desktop service that claims it. The services' own
// words name only their own interfaces: the X server's key grabs, the desktop portal's global
// shortcuts, kglobalaccel's shortcuts and GNOME Settings' custom shortcuts.
#pragma once

#include "globalhotkey.h"

#include <QKeyCombination>
#include <QList>
#include <QMap>
#include <QObject>

#include <memory>
#include <vector>

/// One of the application's hot keys.
struct HotKey
{
    /// Names the key to the desktop, and the pane to `quillfold --pane`.
    QString id;
    /// What it brings forward, as the user reads it, such as "Doing".
    QString title;
    QKeyCombination combination;
};

/// How one hot key stands on this desktop.
struct HotKeyStatus
{
    bool active = false;
    /// The keys that bring it, as the desktop names them, where the user may have chosen other
    /// keys; empty where the desktop does not say.
    QString keys;
    /// Why it is not available, where that is known, such as what holds its keys.
    QString problem;
};

/// The application's hot keys on this desktop, served the way the desktop offers: grabs of the
/// X server, the desktop portal, KDE's kglobalaccel where the portal binds nothing, and on
/// GNOME without the portal, custom shortcuts in GNOME Settings that run `quillfold --pane`,
/// added only when the user agrees. Also says what to tell the user about them.
class DesktopHotKeys : public QObject
{
    Q_OBJECT

public:
    explicit DesktopHotKeys(QList<HotKey> keys, QObject *parent = nullptr);
    ~DesktopHotKeys() override;

    /// Claims the keys the way this desktop offers; where that way turns out to bind nothing,
    /// the next one is taken.
    void registerKeys();

    /// The service that claims the keys; None where none does.
    GlobalHotKey::Backend backend() const { return m_backend; }
    /// True where no service claims the keys, and GNOME Settings can run `quillfold --pane`
    /// for them instead.
    bool inGnomeSettings() const { return m_inGnomeSettings; }

    HotKeyStatus status(const QString &id) const;

    /// True where keys can be added to the desktop's own settings and some are not there yet,
    /// or some there run another program than this one, or one that is gone.
    bool canAddDesktopShortcuts() const;
    /// True where the application's keys are in the desktop's own settings.
    bool canRemoveDesktopShortcuts() const;

    /// Adds the keys to the desktop's own settings, but those that something else holds, and
    /// makes those there run this program. Each runs "quillfold" where PATH finds this program
    /// under that name, as the installed desktop entry does, else this program's own path.
    void addDesktopShortcuts();
    /// Takes the application's keys, and nothing else, out of the desktop's own settings.
    void removeDesktopShortcuts();

    /// What the user can do about the keys, for the keyboard shortcuts alert; empty when every
    /// key works and there is nothing to say.
    QString advice() const;

signals:
    /// The hot key of the id was pressed.
    void activated(const QString &id);
    /// A key's status changed, or the way the desktop serves them.
    void statusChanged();
    /// This desktop can take the keys into its own settings, and they are not all there: the
    /// moment to offer adding them.
    void desktopShortcutsOffered();

private:
    void useBackend(GlobalHotKey::Backend backend);
    void fallBack();
    void settle();
    QStringList ids() const;
    /// The ids of the application's entries in GNOME Settings that do not run this program.
    QStringList wrongProgramIds() const;
    QStringList inactiveCommands() const;

    QList<HotKey> m_keys;
    std::vector<std::unique_ptr<GlobalHotKey>> m_registered;
    GlobalHotKey::Backend m_backend = GlobalHotKey::Backend::None;
    bool m_inGnomeSettings = false;
    /// What held each key that the last adding could not write.
    QMap<QString, QString> m_holders;
};
