// SPDX-License-Identifier: MIT
#pragma once

#include <QMainWindow>

#include <memory>

class QSettings;
class SingleViewController;

namespace Ui {
class SingleWindowController;
}

/// The window of one document: the three panes side by side and the main menu, from the
/// interface file. Its frame fills the available area of its screen, and it asks before it
/// closes.
class SingleWindowController : public QMainWindow
{
    Q_OBJECT

public:
    explicit SingleWindowController(QSettings *settings, QWidget *parent = nullptr);
    ~SingleWindowController() override;

    SingleViewController *viewController() const { return m_viewController; }

    /// The interface file's widgets and menu actions.
    const Ui::SingleWindowController &ui() const { return *m_ui; }

    /// Makes the window's frame, title bar included, fill the available area of its screen.
    void fillScreen();

    /// Shows a notice about the document's file above the panes; an empty one hides it.
    void setNotice(const QString &notice);

    /// The notice shown, or an empty string.
    QString notice() const;

signals:
    /// The user asked to close the window; whoever owns it decides.
    void closeRequested();

    /// The window became the active window.
    void activated();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setUpStandardKeys();
    void setUpEditActions();
    void setUpCrashReportsAction(QSettings *settings);

    std::unique_ptr<Ui::SingleWindowController> m_ui;
    SingleViewController *m_viewController;
};
