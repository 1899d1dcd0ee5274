// SPDX-License-Identifier: MIT
#include "singleviewcontroller.h"

#include "base/diagnostics.h"
#include "base/logging.h"
#include "content/content.h"
#include "editors/doingtextview.h"
#include "editors/paneheader.h"
#include "editors/todotextview.h"
#include "editors/zoom.h"
#include "keyboardshortcutsdialog.h"
#include "settingskeys.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QTextBlock>
#include <QTextCursor>

namespace {

// Puts the items before the menu's own, in order.
QAction *separatorIn(QMenu *menu)
{
    auto *separator = new QAction(menu);
    separator->setSeparator(true);
    return separator;
}

// A context menu item that names its key where menus show keys, as the platform writes it.
QAction *itemWithKey(const QString &label, QKeyCombination key, QMenu *menu)
{
    return new QAction(label + u'\t' + QKeySequence(key).toString(QKeySequence::NativeText), menu);
}

// Puts the items before the menu's own, in order.
void prepend(QMenu *menu, const QList<QAction *> &items)
{
    // In an empty menu this is null, and insertAction then appends. All items go before the same
    // action, so a and b before x give a, b, x.
    QAction *first = menu->actions().value(0);
    for (QAction *item : items)
        menu->insertAction(first, item);
}

} // namespace

SingleViewController::SingleViewController(DoingTextView *doing, TodoTextView *todo,
    TextView *distractions, QSettings *settings, QObject *parent)
    : QObject(parent)
    , m_doing(doing)
    , m_todo(todo)
    , m_distractions(distractions)
    , m_settings(settings)
    , m_openUrl(&QDesktopServices::openUrl)
{
    m_doing->header()->setName(tr("Doing"));
    // Short enough to fit beside the name in a third of a small screen.
    m_doing->header()->setHint(tr("Return adds a task, Shift+Return completes it"));
    m_todo->header()->setName(tr("Todo"));
    m_distractions->header()->setName(tr("Distractions"));
    for (TextView *pane : panes())
        pane->setZoom(Zoom::of(settings));
    connect(m_todo, &TextView::undone, m_doing, &DoingTextView::undoOccurred);
    connect(m_distractions, &TextView::undone, m_doing, &DoingTextView::undoOccurred);
    connect(m_doing, &TextView::contextMenuRequested, this, &SingleViewController::addDoingItems);
    connect(m_todo, &TextView::contextMenuRequested, this, &SingleViewController::addTodoItems);
    connect(
        m_doing, &DoingTextView::durationClicked, this, &SingleViewController::countdownRequested);
    for (const Pane pane : { Pane::Doing, Pane::Todo, Pane::Distractions })
        connect(
            textView(pane), &QTextEdit::textChanged, this, [this, pane] { describeChange(pane); });
    // The window's focus is in Doing from the start: a key that comes before the desktop's word
    // that the window is active goes to the pane rather than to the window, where it is lost.
    m_doing->setFocus(Qt::OtherFocusReason);
}

void SingleViewController::setRepresentedObject(Content *content)
{
    // The pointer is kept without taking ownership, and content must not be null, as it is used at
    // once.
    m_content = content;
    m_doing->attachDocument(content->doingString());
    m_todo->attachDocument(content->todoString());
    m_distractions->attachDocument(content->distractionsString());
}

// The message names viewWillAppear on purpose: it is the line that the log has always had here.
void SingleViewController::viewDidAppear()
{
    qCDebug(lcQuillfold) << "SingleViewController::viewWillAppear invoked";
}

TextView *SingleViewController::textView(Pane pane) const
{
    switch (pane) {
    case Pane::Doing:
        return m_doing;
    case Pane::Todo:
        return m_todo;
    // Leaves for the return below, which also serves a value outside the enum, so every path gives
    // a view.
    case Pane::Distractions:
        break;
    }
    return m_distractions;
}

QList<CaretPosition> SingleViewController::caretPositions() const
{
    QList<CaretPosition> carets;
    for (const TextView *view : panes()) {
        // Line and column are kept instead of one offset into the text, which would point
        // elsewhere once a line above grew or shrank.
        const QTextCursor cursor = view->textCursor();
        carets.append({ cursor.blockNumber(), cursor.positionInBlock() });
    }
    return carets;
}

void SingleViewController::setCaretPositions(const QList<CaretPosition> &carets)
{
    const QList<TextView *> views = panes();
    // With fewer carets than panes the remaining panes keep theirs, and extra carets are ignored.
    for (qsizetype i = 0; i < qMin(carets.size(), views.size()); ++i) {
        TextView *view = views[i];
        QTextCursor cursor(view->document());
        const QTextBlock line = view->document()->findBlockByNumber(carets[i].line);
        // A block's length includes its separator, so the last place in the line is length - 1.
        // For "abc" starting at position 20, the length is 4 and a saved column of 10 gives 20 + 3
        // = 23.
        if (line.isValid())
            cursor.setPosition(line.position() + qMin(carets[i].column, line.length() - 1));
        else
            cursor.movePosition(QTextCursor::End);
        // The cursor built above is separate from the view's own, so the caret moves only here.
        view->setTextCursor(cursor);
    }
}

QList<TextView *> SingleViewController::panes() const
{
    // Carets are saved and restored by their index in this list, so a change of order would put
    // saved carets into the wrong panes.
    return { m_doing, m_todo, m_distractions };
}

void SingleViewController::focusPane(Pane pane)
{
    TextView *view = textView(pane);
    view->setFocus(Qt::OtherFocusReason);
    view->ensureCursorVisible();
}

QUrl SingleViewController::helpArticleAddress() const
{
    // Read at each call, so a changed setting holds for the next Help command. fromUserInput also
    // takes an address typed without its scheme.
    const QString address = m_settings->value(helpArticleAddressKey).toString();
    if (!address.isEmpty())
        return QUrl::fromUserInput(address);
    // Found relative to the program: from /usr/bin this leads to
    // /usr/share/quillfold/help/index.html, once canonicalFilePath has resolved the dots.
    const QString installed = QDir(QCoreApplication::applicationDirPath())
                                  .filePath(QStringLiteral("../share/quillfold/help/index.html"));
    if (QFileInfo::exists(installed))
        return QUrl::fromLocalFile(QFileInfo(installed).canonicalFilePath());
    // The last resort is a path fixed when the program was built, given without a look at whether
    // it exists.
    return QUrl::fromLocalFile(QStringLiteral(QUILLFOLD_SOURCE_HELP));
}

void SingleViewController::setKeyboardShortcuts(
    const ShortcutGroup &hotKeys, const QString &advice, bool canAdd, bool canRemove)
{
    m_hotKeys = hotKeys;
    m_hotKeysAdvice = advice;
    m_canAddDesktopShortcuts = canAdd;
    m_canRemoveDesktopShortcuts = canRemove;
}

void SingleViewController::menuDoing()
{
    focusPane(Pane::Doing);
}

void SingleViewController::menuTodo()
{
    focusPane(Pane::Todo);
}

void SingleViewController::menuDistractions()
{
    focusPane(Pane::Distractions);
}

// Without a browser, or with one that fails, the desktop opens nothing: the user is told where
// the help is, to open it some other way.
void SingleViewController::menuHelp()
{
    const QUrl address = helpArticleAddress();
    if (m_openUrl(address))
        return;
    QMessageBox box(QMessageBox::Warning, QGuiApplication::applicationDisplayName(),
        tr("The help could not be opened."), QMessageBox::Ok, m_doing->window());
    box.setInformativeText(
        tr("No program on this computer opened “%1”. Install a web browser, or open the help "
           "in one.")
            .arg(address.isLocalFile() ? address.toLocalFile() : address.toString()));
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.exec();
}

// After adding or removing the desktop's shortcuts, the window comes again, showing the outcome.
// The menus' keys are read anew each time, so that every command with a key is listed.
void SingleViewController::keyboardShortcurts()
{
    for (;;) {
        emit keyboardShortcutsAboutToShow();
        QWidget *window = m_doing->window();
        QList<ShortcutGroup> groups = QList<ShortcutGroup> { m_hotKeys } + paneKeyGroups();
        if (const auto *menuBar = window->findChild<QMenuBar *>())
            groups += menuShortcutGroups(*menuBar);
        KeyboardShortcutsDialog dialog(
            groups, m_hotKeysAdvice, m_canAddDesktopShortcuts, m_canRemoveDesktopShortcuts, window);
        dialog.exec();
        switch (dialog.choice()) {
        case KeyboardShortcutsDialog::Choice::AddDesktopShortcuts:
            emit addDesktopShortcutsRequested();
            break;
        case KeyboardShortcutsDialog::Choice::RemoveDesktopShortcuts:
            emit removeDesktopShortcutsRequested();
            break;
        case KeyboardShortcutsDialog::Choice::Close:
            return;
        }
    }
}

void SingleViewController::clickedComplete()
{
    m_doing->completeTask();
}

void SingleViewController::clickedTodoComplete()
{
    m_todo->markComplete();
}

void SingleViewController::clickedTodoNotComplete()
{
    m_todo->markNotComplete();
}

// Over a duration link, the menu also steers the countdown.
void SingleViewController::addDoingItems(QMenu *menu, const QPoint &position)
{
    QAction *complete = itemWithKey(tr("Complete Task"), Qt::SHIFT | Qt::Key_Return, menu);
    connect(complete, &QAction::triggered, this, &SingleViewController::clickedComplete);
    QList<QAction *> items { complete };
    if (!m_doing->durationUnder(position).isEmpty())
        items = m_countdownCommands + QList<QAction *> { separatorIn(menu) } + items;
    prepend(menu, items);
}

void SingleViewController::addTodoItems(QMenu *menu)
{
    QAction *complete = itemWithKey(tr("Mark complete"), Qt::SHIFT | Qt::Key_Return, menu);
    connect(complete, &QAction::triggered, this, &SingleViewController::clickedTodoComplete);
    QAction *notComplete
        = itemWithKey(tr("Mark not complete"), Qt::CTRL | Qt::SHIFT | Qt::Key_X, menu);
    connect(notComplete, &QAction::triggered, this, &SingleViewController::clickedTodoNotComplete);
    complete->setEnabled(m_todo->canMarkComplete());
    notComplete->setEnabled(m_todo->canMarkNotComplete());
    prepend(menu, { complete, notComplete, separatorIn(menu) });
}

void SingleViewController::describeChange(Pane pane)
{
    // Only the pane's name is written, never its text. Qt emits textChanged for changes of format
    // too, so a line here need not mean that characters changed.
    writeDiagnostic(
        QStringLiteral("Notification(name: textDidChange, object: %1 pane)").arg(paneName(pane)));
}
