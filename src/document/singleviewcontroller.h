// SPDX-License-Identifier: MIT
#pragma once

#include "pane.h"
#include "panehotkeys.h"

#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>
#include <utility>

class Content;
class QAction;
class DoingTextView;
class QMenu;
class QSettings;
class TextView;
class TodoTextView;

/// Where a pane's caret is: its line and its place in the line, in UTF-16 units.
struct CaretPosition
{
    int line = 0;
    int column = 0;
};

/// Binds the three panes of a window to a document's Content and answers the pane, help and
/// shortcut commands: context-menu completion items, focusing a pane, duration links.
class SingleViewController : public QObject
{
    Q_OBJECT

public:
    SingleViewController(DoingTextView *doing, TodoTextView *todo, TextView *distractions,
        QSettings *settings, QObject *parent);

    /// Shows the Content's three documents in the panes and reads the Doing model from them.
    void setRepresentedObject(Content *content);
    Content *representedObject() const { return m_content; }

    /// The text view of a pane.
    TextView *textView(Pane pane) const;

    /// The carets of the Doing, Todo and Distractions panes.
    QList<CaretPosition> caretPositions() const;

    /// Puts each pane's caret on its line, as near its column as the line allows; a line that
    /// no longer exists leaves the caret at the end of the text.
    void setCaretPositions(const QList<CaretPosition> &carets);

    /// The window is being shown: notes it in the debug log.
    void viewDidAppear();

    /// Makes the pane's text view the focus of its window and scrolls its caret into view.
    void focusPane(Pane pane);

    /// The address Help opens: the setting when there is one, else the page shipped with the
    /// program.
    QUrl helpArticleAddress() const;

    /// Sets what the Keyboard Shortcuts window says of the hot keys: their keys, as
    /// PaneHotKeys::shortcutGroup() makes them, what the user can do about them, and whether it
    /// offers to add them to the desktop's settings or to remove them.
    void setKeyboardShortcuts(const ShortcutGroup &hotKeys, const QString &advice = {},
        bool canAdd = false, bool canRemove = false);

    /// What opens an address in the desktop's browser: QDesktopServices::openUrl, unless set
    /// otherwise; false where nothing opened it.
    void setUrlOpener(std::function<bool(const QUrl &)> opener) { m_openUrl = std::move(opener); }

    /// The commands that steer the countdown, for the context menu of a duration link.
    void setCountdownCommands(const QList<QAction *> &commands) { m_countdownCommands = commands; }

public slots:
    void menuDoing();
    void menuTodo();
    void menuDistractions();
    void menuHelp();
    /// Shows the Keyboard Shortcuts window: the hot keys, the panes' own keys and the keys of
    /// the window's menus. The name is spelled so on purpose: it is the command's own.
    void keyboardShortcurts();
    void clickedComplete();
    void clickedTodoComplete();
    void clickedTodoNotComplete();

signals:
    /// The Keyboard Shortcuts window is about to show: the moment to set what it shows.
    void keyboardShortcutsAboutToShow();
    /// The user asked the window to add the hot keys to the desktop's settings.
    void addDesktopShortcutsRequested();
    /// The user asked the window to remove the hot keys from the desktop's settings.
    void removeDesktopShortcutsRequested();

    /// A duration link was clicked: a countdown of that duration, such as "25m", should start
    /// for the task of the Doing line that holds it.
    void countdownRequested(const QString &duration, const QString &task);

private:
    QList<TextView *> panes() const;
    void addDoingItems(QMenu *menu, const QPoint &position);
    void addTodoItems(QMenu *menu);
    void describeChange(Pane pane);

    DoingTextView *m_doing;
    TodoTextView *m_todo;
    TextView *m_distractions;
    QSettings *m_settings;
    Content *m_content = nullptr;
    ShortcutGroup m_hotKeys = PaneHotKeys::shortcutGroup();
    QString m_hotKeysAdvice;
    bool m_canAddDesktopShortcuts = false;
    bool m_canRemoveDesktopShortcuts = false;
    QList<QAction *> m_countdownCommands;
    std::function<bool(const QUrl &)> m_openUrl;
};
