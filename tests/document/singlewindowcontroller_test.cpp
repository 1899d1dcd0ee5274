// SPDX-License-Identifier: MIT
#include "content/content.h"
#include "document/briefnotice.h"
#include "document/singleviewcontroller.h"
#include "document/singlewindowcontroller.h"
#include "editors/caret.h"
#include "editors/doingtextview.h"
#include "fixtures.h"
#include "menuactions.h"
#include "printers.h"
#include "stdoutcapture.h"
#include "text/textformat.h"
#include "text/verbatimtext.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Qt's generic platform theme, as under openbox, Xfce or i3, names no key for some standard
// commands (before Qt 6.8, none for Save As); the offscreen platform has that theme.
TEST(SingleWindowController, EveryStandardCommandHasAKeyAndNoKeyIsShared)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath("settings.ini"), QSettings::IniFormat);
    const SingleWindowController window(&settings);
    const std::pair<const char *, const char *> standardKeys[] = {
        { "newAction", "Ctrl+N" },
        { "openAction", "Ctrl+O" },
        { "saveAction", "Ctrl+S" },
        { "saveAsAction", "Ctrl+Shift+S" },
        { "closeAction", "Ctrl+W" },
        { "quitAction", "Ctrl+Q" },
        { "undoAction", "Ctrl+Z" },
        { "redoAction", "Ctrl+Shift+Z" },
        { "cutAction", "Ctrl+X" },
        { "copyAction", "Ctrl+C" },
        { "pasteAction", "Ctrl+V" },
        { "selectAllAction", "Ctrl+A" },
        { "helpAction", "F1" },
        { "zoomInAction", "Ctrl++" },
        { "zoomInAction", "Ctrl+=" },
        { "zoomOutAction", "Ctrl+-" },
        { "actualSizeAction", "Ctrl+0" },
    };
    for (const auto &[name, key] : standardKeys) {
        const auto *action = window.findChild<QAction *>(name);
        ASSERT_TRUE(action) << name;
        EXPECT_TRUE(action->shortcuts().contains(QKeySequence(QString::fromLatin1(key))))
            << name << " lacks " << key;
    }
    QMap<QKeySequence, QString> owners;
    for (const QAction *action : menuActions(window.menuBar()->actions())) {
        for (const QKeySequence &key : action->shortcuts()) {
            EXPECT_FALSE(owners.contains(key))
                << key.toString().toStdString() << " belongs to " << owners.value(key).toStdString()
                << " and " << action->objectName().toStdString();
            owners.insert(key, action->objectName());
        }
    }
}

// Each menu item is reached from its menu by a letter of its own.
TEST(SingleWindowController, EveryMenuItemHasAMnemonicOfItsOwnInItsMenu)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath("settings.ini"), QSettings::IniFormat);
    const SingleWindowController window(&settings);
    for (const QAction *menuAction : window.menuBar()->actions()) {
        QMap<QKeySequence, QString> owners;
        for (const QAction *action : menuAction->menu()->actions()) {
            if (action->isSeparator())
                continue;
            const QKeySequence mnemonic = QKeySequence::mnemonic(action->text());
            EXPECT_FALSE(mnemonic.isEmpty()) << action->objectName().toStdString();
            EXPECT_FALSE(owners.contains(mnemonic))
                << mnemonic.toString().toStdString() << " belongs to "
                << owners.value(mnemonic).toStdString() << " and "
                << action->objectName().toStdString();
            owners.insert(mnemonic, action->objectName());
        }
    }
}

// The choice is the user's: on until turned off, kept across starts, and shown in every window.
TEST(SingleWindowController, SendCrashReportsIsOnByDefaultAndStored)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath("settings.ini"), QSettings::IniFormat);
    SingleWindowController window(&settings);
    const SingleWindowController other(&settings);
    auto *sendAction = window.findChild<QAction *>("sendCrashReportsAction");
    ASSERT_TRUE(sendAction);
    ASSERT_TRUE(sendAction->isCheckable());
    EXPECT_TRUE(sendAction->isChecked());
    EXPECT_TRUE(window.findChild<QMenu *>("helpMenu")->actions().contains(sendAction));

    sendAction->trigger();
    EXPECT_FALSE(sendAction->isChecked());
    EXPECT_EQ(settings.value("sendCrashReports"), QVariant(false));
    emit other.findChild<QMenu *>("helpMenu")->aboutToShow();
    EXPECT_FALSE(other.findChild<QAction *>("sendCrashReportsAction")->isChecked());
    const SingleWindowController later(&settings);
    EXPECT_FALSE(later.findChild<QAction *>("sendCrashReportsAction")->isChecked());

    sendAction->trigger();
    EXPECT_EQ(settings.value("sendCrashReports"), QVariant(true));
}

// The desktop may send a key before it says that the window is active: the key reaches Doing.
TEST(SingleWindowController, AKeyBeforeTheWindowIsActiveReachesDoing)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath("settings.ini"), QSettings::IniFormat);
    SingleWindowController window(&settings);
    window.winId();
    ASSERT_FALSE(window.isActiveWindow());
    QSignalSpy hide(window.viewController()->textView(Pane::Doing), &TextView::hideRequested);
    QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
    EXPECT_EQ(hide.count(), 1);
}

// A Wayland desktop may dismiss a menu that a key opened before it ever shows it (as Mutter does
// when the keys were released before the menu asked for them): what is typed next still reaches
// the pane that had the focus.
TEST(SingleWindowController, TheKeysAfterAMenuTheDesktopRefusedReachThePane)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath("settings.ini"), QSettings::IniFormat);
    SingleWindowController window(&settings);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    TextView *todo = window.viewController()->textView(Pane::Todo);
    todo->setFocus();
    auto *help = window.findChild<QMenu *>("helpMenu");
    QTest::keyClick(&window, Qt::Key_H, Qt::AltModifier);
    ASSERT_TRUE(help->isVisible());
    help->close();
    ASSERT_TRUE(QTest::qWaitFor([&window, todo] { return window.focusWidget() == todo; }));
    for (const char key : { 'm', 'i', 'l', 'k' })
        QTest::keyClick(window.windowHandle(), key);
    EXPECT_EQ(todo->toPlainText(), "milk");
}

void showActive(SingleWindowController &window)
{
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// The size a pane shows its text at, as a factor of the pane font's own.
qreal zoomOf(const SingleWindowController &window, Pane pane)
{
    const TextView *view = window.viewController()->textView(pane);
    return view->document()->defaultFont().pointSizeF() / paneFont().pointSizeF();
}

// The zoom keys act on every pane of every window, type nothing, and the zoom is there again
// after a restart.
TEST(SingleWindowController, ZoomKeysZoomEveryWindowAndTheZoomIsKeptAcrossARestart)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    {
        QSettings settings(path, QSettings::IniFormat);
        SingleWindowController window(&settings);
        const SingleWindowController other(&settings);
        showActive(window);
        window.viewController()->focusPane(Pane::Doing);
        QTest::keyClick(window.windowHandle(), Qt::Key_Plus, Qt::ControlModifier);
        EXPECT_DOUBLE_EQ(zoomOf(window, Pane::Doing), 1.1);
        QTest::keyClick(window.windowHandle(), Qt::Key_Equal, Qt::ControlModifier);
        EXPECT_DOUBLE_EQ(zoomOf(window, Pane::Distractions), 1.25);
        QTest::keyClick(window.windowHandle(), Qt::Key_Minus, Qt::ControlModifier);
        EXPECT_DOUBLE_EQ(zoomOf(other, Pane::Todo), 1.1);
        EXPECT_TRUE(window.viewController()->textView(Pane::Doing)->document()->isEmpty());
    }
    QSettings restarted(path, QSettings::IniFormat);
    SingleWindowController window(&restarted);
    for (const Pane pane : { Pane::Doing, Pane::Todo, Pane::Distractions })
        EXPECT_DOUBLE_EQ(zoomOf(window, pane), 1.1);
    showActive(window);
    QTest::keyClick(window.windowHandle(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(zoomOf(window, Pane::Doing), 1.0);
    auto *zoomOut = window.findChild<QAction *>("zoomOutAction");
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(window.windowHandle(), Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(zoomOf(window, Pane::Doing), 0.5);
    EXPECT_FALSE(zoomOut->isEnabled());
    EXPECT_TRUE(window.findChild<QAction *>("zoomInAction")->isEnabled());
}

// Tab and Shift+Tab never take the focus out of a pane: in Doing they change levels, in the
// other panes Tab types a tab and Shift+Tab takes it off the start of the line again.
TEST(SingleWindowController, TabKeysKeepTheFocusInEveryPane)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath("settings.ini"), QSettings::IniFormat);
    SingleWindowController window(&settings);
    showActive(window);
    StdoutCapture quiet;
    for (const Pane pane : { Pane::Doing, Pane::Todo, Pane::Distractions }) {
        TextView *view = window.viewController()->textView(pane);
        window.viewController()->focusPane(pane);
        QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
        QTest::keyClick(window.windowHandle(), Qt::Key_X);
        EXPECT_EQ(verbatimText(*view->document()), pane == Pane::Doing ? "x" : "\tx");
        QTest::keyClick(window.windowHandle(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(verbatimText(*view->document()), "x");
        EXPECT_EQ(window.focusWidget(), view) << paneName(pane).toStdString();
    }
}

// A Shift+Return that leaves a task open for the open tasks below it says so above the panes,
// beside the file notice, for a moment.
TEST(SingleWindowController, ATaskLeftOpenIsExplainedBriefly)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath("settings.ini"), QSettings::IniFormat);
    Content content("", "", "");
    SingleWindowController window(&settings);
    ASSERT_TRUE(content.readFileData(documentFile("- a\n    - b\n        - c")).ok());
    window.viewController()->setRepresentedObject(&content);
    showActive(window);
    BriefNotice *notice = window.briefNotice();
    notice->setDuration(std::chrono::milliseconds(100));
    auto *doing = window.viewController()->textView(Pane::Doing);
    placeCaret(*doing, 1);
    QTest::keyClick(doing, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(notice->text().contains("open")) << notice->text().toStdString();
    EXPECT_EQ(window.notice(), "");
    EXPECT_TRUE(QTest::qWaitFor([notice] { return !notice->isVisible(); }, 5000));

    placeCaret(*doing, doing->rangeOfLine(2).location + 1);
    QTest::keyClick(doing, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_FALSE(notice->isVisible());
}

} // namespace
