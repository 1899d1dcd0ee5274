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
/// interface file. It fills the available area of its screen and asks before it closes.
class SingleWindowController : public QMainWindow
{
    Q_OBJECT

public:
    explicit SingleWindowController(QSettings *settings, QWidget *parent = nullptr);
    ~SingleWindowController() override;

    SingleViewController *viewController() const { return m_viewController; }

    /// The interface file's widgets and menu actions.
    const Ui::SingleWindowController &ui() const { return *m_ui; }

    /// Gives the window the available area of its screen.
    void fillScreen();

signals:
    /// The user asked to close the window; whoever owns it decides.
    void closeRequested();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void setUpEditActions();

    std::unique_ptr<Ui::SingleWindowController> m_ui;
    SingleViewController *m_viewController;
};
