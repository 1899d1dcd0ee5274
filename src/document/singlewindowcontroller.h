// SPDX-License-Identifier: MIT
#pragma once

#include <QMainWindow>

#include <memory>

class BriefNotice;
class QAction;
class QMenu;
class QSettings;
class SingleViewController;

namespace Ui {
class SingleWindowController;
}

/// The window of one document: the three panes side by side and the main menu, from the
/// interface file, which stays the window's own. Its frame fills the available area of its
/// screen, and it asks before it closes. The File commands are told as requests, each once its
/// menu has handed the keyboard back, as they may open a window.
class SingleWindowController : public QMainWindow
{
    Q_OBJECT

public:
    explicit SingleWindowController(QSettings *settings, QWidget *parent = nullptr);
    ~SingleWindowController() override;

    SingleViewController *viewController() const { return m_viewController; }

    /// The Edit menu, which other commands may join.
    QMenu *editMenu() const;

    /// Makes the window's frame, title bar included, fill the available area of its screen.
    void fillScreen();

    /// Places the window over `below` a title bar's height down and to the right, so that the
    /// title bar and the left edge of `below` still show, its frame reaching to the bottom
    /// right of the available area. Past a quarter of the screen the steps start again.
    void cascadeFrom(const SingleWindowController &below);

    /// Shows, raises and activates the window; a minimized one comes back as it was before.
    void bringForward();

    /// The Window menu, which lists the document windows.
    QMenu *windowMenu() const;

    /// Shows a notice about the document's file above the panes; an empty one hides it.
    void setNotice(const QString &notice);

    /// The notice shown, or an empty string.
    QString notice() const;

    /// The notice above the panes that goes away by itself.
    BriefNotice *briefNotice() const { return m_briefNotice; }

    /// Offers File > Revert, or not.
    void setRevertEnabled(bool enabled);

    /// Offers the commands that steer the countdown in the Countdown menu, and in the context
    /// menu of a duration link.
    void setCountdownCommands(const QList<QAction *> &commands);

    /// Shows File > Start at Login checked, or not.
    void setStartAtLoginChecked(bool checked);

signals:
    /// The user asked to close the window, or its document; whoever owns it decides.
    void closeRequested();

    void newRequested();
    void newDayRequested();
    void openRequested();
    void saveRequested();
    void saveAsRequested();
    void revertRequested();
    void quitRequested();

    /// File > Open Recent is about to show: the moment to fill it.
    void recentMenuAboutToShow(QMenu *menu);

    /// The File menu is about to show: the moment to show the state of its commands.
    void fileMenuAboutToShow();

    /// The user chose File > Start at Login: to start at login, or no longer.
    void startAtLoginRequested(bool enabled);

    /// The window became the active window.
    void activated();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setUpStandardKeys();
    void setUpFileActions();
    void setUpEditActions();
    void setUpViewActions(QSettings *settings);
    void setUpBriefNotice();
    void setUpCrashReportsAction(QSettings *settings);

    std::unique_ptr<Ui::SingleWindowController> m_ui;
    SingleViewController *m_viewController;
    BriefNotice *m_briefNotice;
};
