// SPDX-License-Identifier: MIT
#include "panehotkeys.h"

#include "documentprompts.h"
#include "settingskeys.h"
#include "singleviewcontroller.h"
#include "singlewindowcontroller.h"
#include "text/keytext.h"

#include <QSettings>

#include <tuple>

namespace {

constexpr Pane panes[] = { Pane::Doing, Pane::Todo, Pane::Distractions };

} // namespace

PaneHotKeys::PaneHotKeys(QSettings *settings, DocumentPrompts *prompts,
    std::function<SingleWindowController *()> firstWindow, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_prompts(prompts)
    , m_firstWindow(std::move(firstWindow))
    , m_keys(new DesktopHotKeys(
          {
              { paneName(Pane::Doing), tr("Doing"), Qt::CTRL | Qt::SHIFT | Qt::Key_J },
              { paneName(Pane::Todo), tr("Todo"), Qt::CTRL | Qt::SHIFT | Qt::Key_K },
              { paneName(Pane::Distractions), tr("Distractions"),
                  Qt::CTRL | Qt::SHIFT | Qt::Key_L },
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
    view->setKeyboardShortcuts(alertText(status(), m_keys->advice()),
        m_keys->canAddDesktopShortcuts(), m_keys->canRemoveDesktopShortcuts());
}

void PaneHotKeys::showStatus()
{
    m_views.removeAll(nullptr);
    for (SingleViewController *view : std::as_const(m_views))
        showStatusIn(view);
}

QString PaneHotKeys::alertText(const QMap<Pane, HotKeyStatus> &status, const QString &advice)
{
    const std::tuple<Pane, QString, QString> keys[] = {
        { Pane::Doing, QStringLiteral("Doing - "), QStringLiteral("⌘⇧J") },
        { Pane::Todo, QStringLiteral("Todo - "), QStringLiteral("⌘⇧K") },
        { Pane::Distractions, QStringLiteral("Distractions - "), QStringLiteral("⌘⇧L") },
    };
    QString text = QStringLiteral("Global Hotkeys:\n");
    for (const auto &[pane, title, defaultKeys] : keys) {
        const HotKeyStatus key = status.value(pane, { true, QString(), QString() });
        text += title + (key.keys.isEmpty() ? defaultKeys : key.keys);
        if (!key.active) {
            text += key.problem.isEmpty() ? tr(" (not available)")
                                          : tr(" (not available: %1)").arg(key.problem);
        }
        text += u'\n';
    }
    text += QStringLiteral("Hide windows - Esc\n");
    if (!advice.isEmpty())
        text += u'\n' + advice + u'\n';
    return platformKeyText(text
        + QStringLiteral("\nDoing:\nNew task - return\nComplete task - ⇧ return\n\n"
                         "Todo: Complete task - ⇧ return\nMark incomplete - ⌘⇧X"));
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
