// SPDX-License-Identifier: MIT
#include "singlewindowcontroller.h"

#include "briefnotice.h"
#include "crash/crashreporter.h"
#include "editors/zoom.h"
#include "find/findbar.h"
#include "focusreturn.h"
#include "refusedmenuguard.h"
#include "settingskeys.h"
#include "singleviewcontroller.h"
#include "ui_main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QSettings>
#include <QWindow>

namespace {

// The least offset of a window from the one below it: about a title bar's height.
constexpr int minimumCascadeStep = 32;

} // namespace

SingleWindowController::SingleWindowController(QSettings *settings, QWidget *parent)
    : QMainWindow(parent)
    , m_ui(std::make_unique<Ui::SingleWindowController>())
    , m_briefNotice(new BriefNotice(this))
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
    FocusReturn::onTrigger(m_ui->helpAction, view, [view] { view->menuHelp(); });
    // The alert opens once the menu that asked for it has given the keyboard back: opened
    // while the desktop still takes the menu down, it can be refused the focus.
    FocusReturn::onTrigger(
        m_ui->keyboardShortcutsAction, view, [view] { view->keyboardShortcurts(); });
    setUpEditActions();
    setUpViewActions(settings);
    auto *findBar = new FindBar(view, this);
    m_ui->paneLayout->addWidget(findBar);
    m_ui->editMenu->addSeparator();
    m_ui->editMenu->addActions(findBar->menuActions());
    setUpCrashReportsAction(settings);
    new RefusedMenuGuard(m_ui->menuBar);
    m_ui->panes->setSizes({ 1, 1, 1 });
    BriefNotice::styleNotice(m_ui->fileNotice);
    setUpBriefNotice();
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

void SingleWindowController::cascadeFrom(const SingleWindowController &below)
{
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The window manager's frame is known only once it framed a window; the one below has the
    // same frame. Without one, the step is about a title bar's height.
    const QMargins frame = below.windowHandle() ? below.windowHandle()->frameMargins() : QMargins();
    const int step = qMax(frame.top(), minimumCascadeStep);
    const QRect available = screen->availableGeometry();
    QPoint topLeft = below.frameGeometry().topLeft() + QPoint(step, step);
    if (topLeft.x() - available.x() > available.width() / 4
        || topLeft.y() - available.y() > available.height() / 4)
        topLeft = available.topLeft() + QPoint(step, step);
    setWindowState(windowState() & ~Qt::WindowMaximized);
    setGeometry(QRect(topLeft, available.bottomRight()).marginsRemoved(frame));
}

// A window comes back as it was: showNormal() would take a maximized one out of its maximized
// state, so only a minimized one leaves its state, keeping the rest.
void SingleWindowController::bringForward()
{
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

QMenu *SingleWindowController::windowMenu() const
{
    return m_ui->windowMenu;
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
        { m_ui->zoomInAction, QKeySequence::ZoomIn, Qt::CTRL | Qt::Key_Plus },
        { m_ui->zoomOutAction, QKeySequence::ZoomOut, Qt::CTRL | Qt::Key_Minus },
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

// The zoom is shared by every window: a change made in one shows in all of them. Ctrl+= zooms
// in too, as Ctrl++ needs Shift on most keyboards.
void SingleWindowController::setUpViewActions(QSettings *settings)
{
    Zoom *zoom = Zoom::of(settings);
    m_ui->zoomInAction->setShortcuts(
        m_ui->zoomInAction->shortcuts() << QKeySequence(Qt::CTRL | Qt::Key_Equal));
    connect(m_ui->zoomInAction, &QAction::triggered, zoom, &Zoom::zoomIn);
    connect(m_ui->zoomOutAction, &QAction::triggered, zoom, &Zoom::zoomOut);
    connect(m_ui->actualSizeAction, &QAction::triggered, zoom, &Zoom::reset);
    const auto showLimits = [this, zoom] {
        m_ui->zoomInAction->setEnabled(zoom->percent() < Zoom::maximumPercent);
        m_ui->zoomOutAction->setEnabled(zoom->percent() > Zoom::minimumPercent);
    };
    showLimits();
    connect(zoom, &Zoom::factorChanged, this, showLimits);
}

// Below the file notice, which stays as it is while a brief one comes and goes.
void SingleWindowController::setUpBriefNotice()
{
    m_ui->paneLayout->insertWidget(1, m_briefNotice);
    connect(m_ui->doingTextView, &DoingTextView::completionRefused, m_briefNotice, [this] {
        m_briefNotice->showNotice(
            tr("This task stays open while tasks below it are open: complete them first."));
    });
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
