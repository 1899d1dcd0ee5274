// SPDX-License-Identifier: MIT
#include "singlewindowcontroller.h"

#include "singleviewcontroller.h"
#include "ui_main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>

SingleWindowController::SingleWindowController(QSettings *settings, QWidget *parent)
    : QMainWindow(parent)
    , m_ui(std::make_unique<Ui::SingleWindowController>())
{
    m_ui->setupUi(this);
    m_viewController = new SingleViewController(
        m_ui->doingTextView, m_ui->todoTextView, m_ui->distractionsTextView, settings, this);
    const std::pair<QAction *, QKeySequence::StandardKey> standardKeys[] = {
        { m_ui->newAction, QKeySequence::New },
        { m_ui->openAction, QKeySequence::Open },
        { m_ui->saveAction, QKeySequence::Save },
        { m_ui->saveAsAction, QKeySequence::SaveAs },
        { m_ui->closeAction, QKeySequence::Close },
        { m_ui->quitAction, QKeySequence::Quit },
        { m_ui->undoAction, QKeySequence::Undo },
        { m_ui->redoAction, QKeySequence::Redo },
        { m_ui->cutAction, QKeySequence::Cut },
        { m_ui->copyAction, QKeySequence::Copy },
        { m_ui->pasteAction, QKeySequence::Paste },
        { m_ui->selectAllAction, QKeySequence::SelectAll },
        { m_ui->helpAction, QKeySequence::HelpContents },
    };
    for (const auto &[action, key] : standardKeys)
        action->setShortcuts(key);
    SingleViewController *view = m_viewController;
    connect(m_ui->doingAction, &QAction::triggered, view, &SingleViewController::menuDoing);
    connect(m_ui->todoAction, &QAction::triggered, view, &SingleViewController::menuTodo);
    connect(m_ui->distractionsAction, &QAction::triggered, view,
        &SingleViewController::menuDistractions);
    connect(m_ui->helpAction, &QAction::triggered, view, &SingleViewController::menuHelp);
    connect(m_ui->keyboardShortcutsAction, &QAction::triggered, view,
        &SingleViewController::keyboardShortcurts);
    setUpEditActions();
    m_ui->panes->setSizes({ 1, 1, 1 });
    // The notice takes the desktop's tooltip colours, which stand out on light and dark themes.
    m_ui->fileNotice->setAutoFillBackground(true);
    m_ui->fileNotice->setBackgroundRole(QPalette::ToolTipBase);
    m_ui->fileNotice->setForegroundRole(QPalette::ToolTipText);
}

SingleWindowController::~SingleWindowController() = default;

void SingleWindowController::fillScreen()
{
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The geometry is the inside of the window; the window manager puts its frame around it.
    // Maximized, the frame itself fills the available area; the geometry is what is left
    // where the window manager does not maximize, and what the window returns to.
    setGeometry(screen->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
}

void SingleWindowController::setNotice(const QString &notice)
{
    m_ui->fileNotice->setText(notice);
    m_ui->fileNotice->setVisible(!notice.isEmpty());
}

QString SingleWindowController::notice() const
{
    return m_ui->fileNotice->text();
}

void SingleWindowController::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        emit activated();
}

void SingleWindowController::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    m_viewController->viewDidAppear();
}

void SingleWindowController::closeEvent(QCloseEvent *event)
{
    event->ignore();
    emit closeRequested();
}

// The edit commands act on the pane that has, or last had, the focus in this window.
void SingleWindowController::setUpEditActions()
{
    const auto onFocusedPane = [this](QAction *action, void (TextView::*command)()) {
        connect(action, &QAction::triggered, this, [this, command] {
            if (auto *pane = qobject_cast<TextView *>(focusWidget()))
                (pane->*command)();
        });
    };
    onFocusedPane(m_ui->undoAction, &TextView::undoEdit);
    onFocusedPane(m_ui->redoAction, &TextView::redoEdit);
    onFocusedPane(m_ui->cutAction, &TextView::cutSelection);
    onFocusedPane(m_ui->copyAction, &TextView::copy);
    onFocusedPane(m_ui->pasteAction, &TextView::paste);
    onFocusedPane(m_ui->selectAllAction, &TextView::selectAll);
}
