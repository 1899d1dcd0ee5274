// SPDX-License-Identifier: MIT
#include "desktophotkeys.h"

#include "base/commandprogram.h"
#include "base/logging.h"
#include "gnomecustombindings.h"
#include "kglobalaccelshortcut.h"
#include "panecommand.h"

#include <QKeySequence>

#include <algorithm>
#include <utility>

namespace {

using Backend = GlobalHotKey::Backend;

// Serves the hot keys it is given through whichever service the desktop has, and reports their
// state and advice for the user. registerKeys picks a backend, useBackend makes a GlobalShortcut
// for each key, and a failure of one leads to fallBack, which tries the next way. m_route records
// the way in use and decides where status and advice look: at the live shortcuts, or in GNOME's
// settings, with m_holders explaining the keys that could not be added. statusChanged tells
// listeners to ask again.
bool desktopNamed(const QString &name)
{
    // The variable is a colon-separated list, so "ubuntu:GNOME" gives two names, the second of
    // which matches GNOME; names are compared whole, ignoring case.
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP")
        .split(QLatin1Char(':'))
        .contains(name, Qt::CaseInsensitive);
}

QString keysText(QKeyCombination combination)
{
    return QKeySequence(combination).toString(QKeySequence::NativeText);
}

// The words of the command that brings this program forward with the pane of the id.
QStringList paneCommandLine(const QString &id)
{
    return { commandProgram(), QStringLiteral("--pane"), id };
}

// Why an entry's command does not bring this program, or an empty string when it does.
QString wrongProgram(const QStringList &command)
{
    const QString program = command.value(0);
    const QString file = programFile(program);
    if (file.isEmpty())
        return DesktopHotKeys::tr("it runs %1, which is not there").arg(program);
    if (file != runningProgram())
        return DesktopHotKeys::tr("it runs %1, not this Quillfold").arg(program);
    return {};
}

} // namespace

DesktopHotKeys::DesktopHotKeys(QList<HotKey> keys, QObject *parent)
    : QObject(parent)
    , m_keys(std::move(keys))
{}

DesktopHotKeys::~DesktopHotKeys() = default;

void DesktopHotKeys::registerKeys()
{
    const Backend backend = GlobalHotKey::sessionBackend();
    if (backend == Backend::None)
        fallBack();
    else
        useBackend(backend);
}

void DesktopHotKeys::useBackend(Backend backend)
{
    m_backend = backend;
    m_inGnomeSettings = false;
    m_registered.clear();
    for (const HotKey &key : std::as_const(m_keys)) {
        auto hotKey = std::make_unique<GlobalHotKey>(
            backend, key.combination, key.id, tr("Show Quillfold with %1 focused").arg(key.title));
        connect(hotKey.get(), &GlobalHotKey::activated, this,
            [this, id = key.id] { emit activated(id); });
        connect(hotKey.get(), &GlobalHotKey::activeChanged, this, &DesktopHotKeys::statusChanged);
        connect(hotKey.get(), &GlobalHotKey::keysChanged, this, &DesktopHotKeys::statusChanged);
        // Queued: the hot key that failed goes with the others, not inside its own signal.
        // The others fail with it, and only the first failure of a way counts.
        connect(
            hotKey.get(), &GlobalHotKey::failed, this,
            [this, backend] {
                if (m_backend == backend)
                    fallBack();
            },
            Qt::QueuedConnection);
        m_registered.push_back(std::move(hotKey));
    }
    emit statusChanged();
}

// The way after the one that bound nothing: kglobalaccel on KDE, the user's own settings on
// GNOME, else none. A portal that fails is no better than none, whatever it says of itself.
void DesktopHotKeys::fallBack()
{
    const Backend failed = std::exchange(m_backend, Backend::None);
    m_registered.clear();
    if (failed != Backend::KGlobalAccel && desktopNamed(QStringLiteral("KDE"))
        && KGlobalAccelShortcut::isAvailable()) {
        useBackend(Backend::KGlobalAccel);
        return;
    }
    m_inGnomeSettings = desktopNamed(QStringLiteral("GNOME")) && GnomeCustomBindings::isAvailable();
    emit statusChanged();
    settle();
}

// Says once what the way taken means for the user, and makes the offer where there is one.
void DesktopHotKeys::settle()
{
    if (m_inGnomeSettings) {
        if (!canAddDesktopShortcuts())
            return;
        qCWarning(lcQuillfold).noquote()
            << "GNOME offers no global hot keys to applications here; Help > Keyboard Shortcuts "
               "can add Quillfold's to GNOME Settings";
        emit desktopShortcutsOffered();
        return;
    }
    qCWarning(lcQuillfold).noquote()
        << "this desktop offers no global hot keys;" << bindPaneCommandsAdvice(ids());
}

HotKeyStatus DesktopHotKeys::status(const QString &id) const
{
    if (m_inGnomeSettings) {
        const QKeyCombination bound = GnomeCustomBindings::boundKeys(id);
        if (bound == QKeyCombination())
            return { false, QString(), m_holders.value(id) };
        if (const QString wrong = wrongProgram(GnomeCustomBindings::command(id)); !wrong.isEmpty())
            return { false, keysText(bound), wrong };
        return { true, keysText(bound), QString() };
    }
    for (size_t i = 0; i < m_registered.size(); ++i) {
        if (m_keys.at(qsizetype(i)).id == id && m_registered[i]->isActive())
            return { true, m_registered[i]->keys(), QString() };
    }
    return {};
}

// A key whose entry the user disabled or changed in GNOME Settings is theirs to mend there;
// adding leaves it as it is. An entry that runs another program, or one that is gone (a build
// folder's copy that added it), adding mends.
bool DesktopHotKeys::canAddDesktopShortcuts() const
{
    return m_inGnomeSettings
        && (GnomeCustomBindings::listed(ids()).size() < ids().size()
            || !wrongProgramIds().isEmpty());
}

bool DesktopHotKeys::canRemoveDesktopShortcuts() const
{
    return m_inGnomeSettings && !GnomeCustomBindings::listed(ids()).isEmpty();
}

void DesktopHotKeys::addDesktopShortcuts()
{
    m_holders.clear();
    for (const QString &id : wrongProgramIds()) {
        if (!GnomeCustomBindings::setCommand(id, paneCommandLine(id)))
            m_holders.insert(id, tr("GNOME Settings did not take it"));
    }
    QList<CustomBinding> bindings;
    for (const HotKey &key : std::as_const(m_keys))
        bindings.append({ key.id, tr("Quillfold: show %1").arg(key.title), paneCommandLine(key.id),
            key.combination });
    for (const GnomeCustomBindings::Added &added : GnomeCustomBindings::add(bindings)) {
        if (!added.holder.isEmpty())
            m_holders.insert(added.id, tr("its keys are taken by %1").arg(added.holder));
        else if (!added.bound)
            m_holders.insert(added.id, tr("GNOME Settings did not take it"));
    }
    emit statusChanged();
}

void DesktopHotKeys::removeDesktopShortcuts()
{
    GnomeCustomBindings::remove(ids());
    m_holders.clear();
    emit statusChanged();
}

QString DesktopHotKeys::advice() const
{
    QString text;
    if (m_inGnomeSettings) {
        if (!wrongProgramIds().isEmpty())
            text = tr("Add Shortcuts makes them run this Quillfold, in GNOME Settings, where you "
                      "can change them.");
        else if (canAddDesktopShortcuts())
            text = tr("Add Shortcuts puts them in GNOME Settings, where you can change them.");
        else
            text = tr("They are custom shortcuts in GNOME Settings, where you can change them.");
    }
    // In GNOME Settings, only keys that something else holds need binding by hand.
    const QStringList commands = inactiveCommands();
    if (commands.isEmpty())
        return text;
    if (!text.isEmpty())
        text += u'\n';
    return text + tr("Bind in the desktop's keyboard settings instead:") + u'\n'
        + commands.join(u'\n');
}

QStringList DesktopHotKeys::ids() const
{
    QStringList all;
    for (const HotKey &key : m_keys)
        all.append(key.id);
    return all;
}

QStringList DesktopHotKeys::wrongProgramIds() const
{
    QStringList wrong;
    for (const QString &id : GnomeCustomBindings::listed(ids())) {
        if (!wrongProgram(GnomeCustomBindings::command(id)).isEmpty())
            wrong.append(id);
    }
    return wrong;
}

QStringList DesktopHotKeys::inactiveCommands() const
{
    QStringList commands;
    for (const QString &id : ids()) {
        const bool unbound = m_inGnomeSettings ? m_holders.contains(id) : !status(id).active;
        if (unbound)
            commands.append(paneCommand(id));
    }
    return commands;
}
