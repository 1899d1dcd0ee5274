// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QObject>

#include <functional>

class SingleWindowController;

/// The Window menu of a document window: an item for each open document window, in the order
/// they opened, named by its title and numbered for its key, with the menu's own window
/// checked. Choosing one brings that window forward.
class WindowMenu : public QObject
{
    Q_OBJECT

public:
    /// Fills the Window menu of `own`, each time it opens, with the windows that `windows`
    /// gives.
    WindowMenu(
        SingleWindowController *own, std::function<QList<SingleWindowController *>()> windows);

private:
    void fill();

    SingleWindowController *m_own;
    std::function<QList<SingleWindowController *>()> m_windows;
};
