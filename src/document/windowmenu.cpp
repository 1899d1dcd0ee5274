// SPDX-License-Identifier: MIT
#include "windowmenu.h"

#include "singlewindowcontroller.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

#include <utility>

namespace {

// The title as the title bar shows it, with the mark of unsaved changes where it stands.
QString shownTitle(const SingleWindowController &window)
{
    return window.windowTitle().replace(
        QStringLiteral("[*]"), window.isWindowModified() ? QStringLiteral("*") : QString());
}

// The first nine items are reached by their number.
QString itemText(qsizetype index, const QString &title)
{
    const QString escaped = QString(title).replace(u'&', QStringLiteral("&&"));
    return index < 9 ? QStringLiteral("&%1 %2").arg(index + 1).arg(escaped) : escaped;
}

} // namespace

WindowMenu::WindowMenu(
    SingleWindowController *own, std::function<QList<SingleWindowController *>()> windows)
    : QObject(own->windowMenu())
    , m_own(own)
    , m_windows(std::move(windows))
{
    connect(own->windowMenu(), &QMenu::aboutToShow, this, &WindowMenu::fill);
}

void WindowMenu::fill()
{
    QMenu *menu = m_own->windowMenu();
    menu->clear();
    const QList<SingleWindowController *> windows = m_windows();
    for (qsizetype i = 0; i < windows.size(); ++i) {
        QAction *item = menu->addAction(itemText(i, shownTitle(*windows[i])));
        item->setCheckable(true);
        item->setChecked(windows[i] == m_own);
        // The window may close while the menu is open.
        const QPointer<SingleWindowController> window = windows[i];
        connect(item, &QAction::triggered, this, [window] {
            if (window)
                window->bringForward();
        });
    }
}
