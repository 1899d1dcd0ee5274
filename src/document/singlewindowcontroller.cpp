// SPDX-License-Identifier: MIT
#include "singlewindowcontroller.h"

#include "crash/crashreporter.h"
#include "focusreturn.h"
#include "refusedmenuguard.h"
#include "settingskeys.h"
#include "singleviewcontroller.h"
#include "ui_main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QSettings>

SingleWindowController::SingleWindowController(QSettings *settings, QWidget *parent)
    : QMainWindow(parent)
    , m_ui(std::make_unique<Ui::SingleWindowController>())
{
    m_ui->setupUi(this);
    m_viewController = new SingleViewController(
        m_ui->doingTextView, m_ui->todoTextView, m_ui->distractionsTextView, settings, this);
    setUpStandardKeys();
    setUpFileActions();
    SingleViewController *view = m_viewController;
    connect(m_ui->doingAction, &QAction::triggered, view, &SingleViewController::menuDoing);
    connect(m_ui->todoAction, &QAction::triggered, view, &SingleViewController::menuTodo);
    connect(m_ui->distractionsAction, &QAction::triggered, view,
        &SingleViewController::menuDistractions);
    connect(m_ui->helpAction, &QAction::triggered, view, &SingleViewController::menuHelp);
    // The alert opens once the menu that asked for it has given the keyboard back: opened
    // while the desktop still takes the menu down, it can be refused the focus.
    FocusReturn::onTrigger(
        m_ui->keyboardShortcutsAction, view, [view] { view->keyboardShortcurts(); });
    setUpEditActions();
    setUpCrashReportsAction(settings);
    new RefusedMenuGuard(m_ui->menuBar);
    m_ui->panes->setSizes({ 1, 1, 1 });
    // The notice takes the desktop's tooltip colours, which stand out on light and dark themes.
    m_ui->fileNotice->setAutoFillBackground(true);
    m_ui->fileNotice->setBackgroundRole(QPalette::ToolTipBase);
    m_ui->fileNotice->setForegroundRole(QPalette::ToolTipText);
}

SingleWindowController::~SingleWindowController() = default;

QMenu *SingleWindowController::editMenu() const
{
    return m_ui->editMenu;
}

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

void SingleWindowController::setRevertEnabled(bool enabled)
{
    m_ui->revertAction->setEnabled(enabled);
}

void SingleWindowController::setCountdownCommands(const QList<QAction *> &commands)
{
    m_ui->countdownMenu->addActions(commands);
    m_viewController->setCountdownCommands(commands);
}

void SingleWindowController::setStartAtLoginChecked(bool checked)
{
    m_ui->startAtLoginAction->setChecked(checked);
}

void SingleWindowController::setUpFileActions()
{
    const std::pair<QAction *, void (SingleWindowController::*)()> requests[] = {
        { m_ui->newAction, &SingleWindowController::newRequested },
        { m_ui->newDayAction, &SingleWindowController::newDayRequested },
        { m_ui->openAction, &SingleWindowController::openRequested },
        { m_ui->saveAction, &SingleWindowController::saveRequested },
        { m_ui->saveAsAction, &SingleWindowController::saveAsRequested },
        { m_ui->revertAction, &SingleWindowController::revertRequested },
        { m_ui->closeAction, &SingleWindowController::closeRequested },
        { m_ui->quitAction, &SingleWindowController::quitRequested },
    };
    for (const auto &entry : requests) {
        const auto request = entry.second;
        FocusReturn::onTrigger(entry.first, this, [this, request] { (this->*request)(); });
    }
    connect(m_ui->openRecentMenu, &QMenu::aboutToShow, this,
        [this] { emit recentMenuAboutToShow(m_ui->openRecentMenu); });
    connect(
        m_ui->fileMenu, &QMenu::aboutToShow, this, &SingleWindowController::fileMenuAboutToShow);
    QAction *startAtLogin = m_ui->startAtLoginAction;
    FocusReturn::onTrigger(startAtLogin, this,
        [this, startAtLogin] { emit startAtLoginRequested(startAtLogin->isChecked()); });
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

// Each command takes the platform's key for it; where the platform names none (Qt's generic
// theme, outside GNOME and KDE, has none for Save As), the key most desktops use.
void SingleWindowController::setUpStandardKeys()
{
    const struct
    {
        QAction *action;
        QKeySequence::StandardKey standard;
        QKeyCombination common;
    } standardKeys[] = {
        { m_ui->newAction, QKeySequence::New, Qt::CTRL | Qt::Key_N },
        { m_ui->openAction, QKeySequence::Open, Qt::CTRL | Qt::Key_O },
        { m_ui->saveAction, QKeySequence::Save, Qt::CTRL | Qt::Key_S },
        { m_ui->saveAsAction, QKeySequence::SaveAs, Qt::CTRL | Qt::SHIFT | Qt::Key_S },
        { m_ui->closeAction, QKeySequence::Close, Qt::CTRL | Qt::Key_W },
        { m_ui->quitAction, QKeySequence::Quit, Qt::CTRL | Qt::Key_Q },
        { m_ui->undoAction, QKeySequence::Undo, Qt::CTRL | Qt::Key_Z },
        { m_ui->redoAction, QKeySequence::Redo, Qt::CTRL | Qt::SHIFT | Qt::Key_Z },
        { m_ui->cutAction, QKeySequence::Cut, Qt::CTRL | Qt::Key_X },
        { m_ui->copyAction, QKeySequence::Copy, Qt::CTRL | Qt::Key_C },
        { m_ui->pasteAction, QKeySequence::Paste, Qt::CTRL | Qt::Key_V },
        { m_ui->selectAllAction, QKeySequence::SelectAll, Qt::CTRL | Qt::Key_A },
        { m_ui->helpAction, QKeySequence::HelpContents, QKeyCombination(Qt::Key_F1) },
    };
    for (const auto &[action, standard, common] : standardKeys) {
        const QList<QKeySequence> keys = QKeySequence::keyBindings(standard);
        action->setShortcuts(keys.isEmpty() ? QList<QKeySequence> { common } : keys);
    }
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

// Every window has the item; each shows the stored choice when its menu opens, so that a change
// made in another window is seen.
void SingleWindowController::setUpCrashReportsAction(QSettings *settings)
{
    QAction *action = m_ui->sendCrashReportsAction;
    const auto showStored = [action, settings] {
        action->setChecked(settings->value(sendCrashReportsKey, true).toBool());
    };
    showStored();
    connect(m_ui->helpMenu, &QMenu::aboutToShow, this, showStored);
    // Only the user's choice (triggered, not toggled) is stored and passed on.
    connect(action, &QAction::triggered, this, [settings](bool checked) {
        settings->setValue(sendCrashReportsKey, checked);
        if (CrashReporter *reporter = CrashReporter::running())
            reporter->setSendingEnabled(checked);
    });
}
