// SPDX-License-Identifier: MIT
#include "panehotkeys.h"

#include "documentprompts.h"
#include "settingskeys.h"
#include "singleviewcontroller.h"
#include "singlewindowcontroller.h"

#include <QKeySequence>
#include <QSettings>

#include <utility>

namespace {

constexpr Pane panes[] = { Pane::Doing, Pane::Todo, Pane::Distractions };

// The keys each hot key asks the desktop for; it may give others.
QKeyCombination defaultKeys(Pane pane)
{
    switch (pane) {
    case Pane::Doing:
        return Qt::CTRL | Qt::SHIFT | Qt::Key_J;
    case Pane::Todo:
        return Qt::CTRL | Qt::SHIFT | Qt::Key_K;
    case Pane::Distractions:
        break;
    }
    return Qt::CTRL | Qt::SHIFT | Qt::Key_L;
}

} // namespace

PaneHotKeys::PaneHotKeys(QSettings *settings, DocumentPrompts *prompts,
    std::function<SingleWindowController *()> firstWindow, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_prompts(prompts)
    , m_firstWindow(std::move(firstWindow))
    , m_keys(new DesktopHotKeys(
          {
              { paneName(Pane::Doing), tr("Doing"), defaultKeys(Pane::Doing) },
              { paneName(Pane::Todo), tr("Todo"), defaultKeys(Pane::Todo) },
              { paneName(Pane::Distractions), tr("Distractions"), defaultKeys(Pane::Distractions) },
          },
          this))
{
    connect(m_keys, &DesktopHotKeys::activated, this, [this](const QString &id) {
        if (const std::optional<Pane> pane = paneFromName(id))
            emit activated(*pane);
    });
    connect(m_keys, &DesktopHotKeys::statusChanged, this, &PaneHotKeys::showStatus);
    // Queued, so that the question comes once the start has shown its windows.
    connect(m_keys, &DesktopHotKeys::desktopShortcutsOffered, this,
        &PaneHotKeys::offerDesktopShortcuts, Qt::QueuedConnection);
}

void PaneHotKeys::registerKeys()
{
    m_keys->registerKeys();
}

QList<Pane> PaneHotKeys::unavailable() const
{
    QList<Pane> unavailable;
    for (const Pane pane : panes) {
        if (!m_keys->status(paneName(pane)).active)
            unavailable.append(pane);
    }
    return unavailable;
}

void PaneHotKeys::serveAlert(SingleViewController *view)
{
    m_views.append(view);
    showStatusIn(view);
    connect(view, &SingleViewController::keyboardShortcutsAboutToShow, this,
        [this, view] { showStatusIn(view); });
    connect(view, &SingleViewController::addDesktopShortcutsRequested, m_keys,
        &DesktopHotKeys::addDesktopShortcuts);
    connect(view, &SingleViewController::removeDesktopShortcutsRequested, m_keys,
        &DesktopHotKeys::removeDesktopShortcuts);
}

// Read anew each time: keys kept in the desktop's settings may have changed there.
void PaneHotKeys::showStatusIn(SingleViewController *view) const
{
    view->setKeyboardShortcuts(shortcutGroup(status()), m_keys->advice(),
        m_keys->canAddDesktopShortcuts(), m_keys->canRemoveDesktopShortcuts());
}

void PaneHotKeys::showStatus()
{
    m_views.removeAll(nullptr);
    for (SingleViewController *view : std::as_const(m_views))
        showStatusIn(view);
}

ShortcutGroup PaneHotKeys::shortcutGroup(const QMap<Pane, HotKeyStatus> &status)
{
    const std::pair<Pane, QString> commands[] = {
        { Pane::Doing, tr("Show Quillfold with Doing focused") },
        { Pane::Todo, tr("Show Quillfold with Todo focused") },
        { Pane::Distractions, tr("Show Quillfold with Distractions focused") },
    };
    ShortcutGroup group { tr("Anywhere on the desktop"), {} };
    for (const auto &[pane, command] : commands) {
        const HotKeyStatus key = status.value(pane, { true, QString(), QString() });
        QString remark;
        if (!key.active)
            remark = key.problem.isEmpty() ? tr("not available")
                                           : tr("not available: %1").arg(key.problem);
        group.shortcuts.append({ command,
            key.keys.isEmpty() ? QKeySequence(defaultKeys(pane)).toString(QKeySequence::NativeText)
                               : key.keys,
            remark });
    }
    return group;
}

QMap<Pane, HotKeyStatus> PaneHotKeys::status() const
{
    QMap<Pane, HotKeyStatus> status;
    for (const Pane pane : panes)
        status.insert(pane, m_keys->status(paneName(pane)));
    return status;
}

// Asked once for good: a later start, or another desktop, does not ask again. The question
// waits until a window has the focus: shown before the window is, it would lose the focus to
// the window at once.
void PaneHotKeys::offerDesktopShortcuts()
{
    if (m_settings->value(desktopShortcutsOfferedKey).toBool() || !m_keys->canAddDesktopShortcuts())
        return;
    SingleWindowController *window = m_firstWindow();
    if (window && !window->isActiveWindow()) {
        connect(window, &SingleWindowController::activated, this,
            &PaneHotKeys::offerDesktopShortcuts,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
        return;
    }
    m_settings->setValue(desktopShortcutsOfferedKey, true);
    if (!m_prompts->askToAddDesktopShortcuts(window))
        return;
    m_keys->addDesktopShortcuts();
    // The alert names the keys that could not be added, what holds them, and what to do.
    if (window && !unavailable().isEmpty())
        window->viewController()->keyboardShortcurts();
}
