// SPDX-License-Identifier: MIT
#include "content/content.h"
#include "document/keyboardshortcutsdialog.h"
#include "document/panehotkeys.h"
#include "document/singleviewcontroller.h"
#include "document/singlewindowcontroller.h"
#include "editors/doingtextview.h"
#include "editors/paneheader.h"
#include "fixtures.h"
#include "logcapture.h"
#include "printers.h"
#include "stdoutcapture.h"
#include "text/verbatimtext.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class SingleViewControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(content.readFileData(documentFile("- a\n    - b 25m", "x\ny", "notes")).ok());
        view()->setRepresentedObject(&content);
    }

    SingleViewController *view() { return window.viewController(); }

    /// The first items of a pane's context menu, each disabled one marked so where asked.
    QStringList contextMenu(Pane pane, const QPoint &at = QPoint(5, 5), bool markDisabled = false)
    {
        TextView *text = view()->textView(pane);
        QStringList items;
        auto collect = [&](QMenu *menu) {
            for (QAction *action : menu->actions()) {
                const QString item = action->isSeparator() ? QStringLiteral("---") : action->text();
                items.append(markDisabled && !action->isEnabled() ? item + " (disabled)" : item);
            }
            menu->close();
        };
        const auto connection = QObject::connect(text, &TextView::contextMenuRequested, collect);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, text->viewport()->mapToGlobal(at));
        QApplication::sendEvent(text->viewport(), &event);
        QObject::disconnect(connection);
        return items.mid(0, 4);
    }

    // The order of these members matters: the settings file needs its folder, and the window,
    // declared last, is destroyed first, while the content and settings it points to still exist.
    QTemporaryDir settingsDir;
    QSettings settings { settingsDir.filePath("settings.ini"), QSettings::IniFormat };
    Content content { "", "", "" };
    SingleWindowController window { &settings };
};

TEST_F(SingleViewControllerTest, ContextMenusStartWithThePanesItems)
{
    EXPECT_EQ(contextMenu(Pane::Doing).mid(0, 2),
        (QStringList { "Complete Task\tShift+Return", "&Undo\tCtrl+Z" }));
    EXPECT_EQ(contextMenu(Pane::Todo),
        (QStringList { "Mark complete\tShift+Return", "Mark not complete\tCtrl+Shift+X", "---",
            "&Undo\tCtrl+Z" }));
    EXPECT_EQ(contextMenu(Pane::Distractions).first(), "&Undo\tCtrl+Z");
}

// Over a duration link, and only there, Doing's menu also steers the countdown.
TEST_F(SingleViewControllerTest, ADurationLinksMenuOffersTheCountdownCommands)
{
    QAction pause("Pause Countdown");
    QAction stop("Stop Countdown");
    window.setCountdownCommands({ &pause, &stop });
    TextView *doing = view()->textView(Pane::Doing);
    QTextCursor link(doing->document());
    link.setPosition(doing->toPlainText().indexOf("25m") + 1);
    const QPoint onLink = doing->cursorRect(link).center();
    EXPECT_EQ(contextMenu(Pane::Doing, onLink).mid(0, 4),
        (QStringList {
            "Pause Countdown", "Stop Countdown", "---", "Complete Task\tShift+Return" }));
    EXPECT_EQ(contextMenu(Pane::Doing).first(), "Complete Task\tShift+Return");
}

// The Todo items act on the line that holds the start of the selection; each is offered where
// it would change that line.
struct TodoItemsCase
{
    const char *name;
    const char *todo;
    int selectionStart;
    int selectionEnd;
    QStringList items;

    friend void PrintTo(const TodoItemsCase &c, std::ostream *os) { *os << c.name; }
};

class TodoItemsTest : public SingleViewControllerTest,
                      public ::testing::WithParamInterface<TodoItemsCase>
{};

TEST_P(TodoItemsTest, AreEnabledWhereTheyApplyToTheLine)
{
    const TodoItemsCase &c = GetParam();
    Content todo("", "", "");
    ASSERT_TRUE(todo.readFileData(documentFile("- a", c.todo, "")).ok());
    view()->setRepresentedObject(&todo);
    TextView *pane = view()->textView(Pane::Todo);
    QTextCursor selection(pane->document());
    selection.setPosition(c.selectionStart);
    selection.setPosition(c.selectionEnd, QTextCursor::KeepAnchor);
    pane->setTextCursor(selection);
    EXPECT_EQ(contextMenu(Pane::Todo, QPoint(5, 5), true).mid(0, 2), c.items);
    view()->setRepresentedObject(&content);
}

INSTANTIATE_TEST_SUITE_P(Lines, TodoItemsTest,
    ::testing::Values(
        TodoItemsCase { "AnOpenItem", "milk\n~~eggs~~", 1, 1,
            { "Mark complete\tShift+Return", "Mark not complete\tCtrl+Shift+X (disabled)" } },
        TodoItemsCase { "ACompletedItem", "milk\n~~eggs~~", 6, 6,
            { "Mark complete\tShift+Return (disabled)", "Mark not complete\tCtrl+Shift+X" } },
        TodoItemsCase { "AnEmptyPane", "", 0, 0,
            { "Mark complete\tShift+Return (disabled)",
                "Mark not complete\tCtrl+Shift+X (disabled)" } },
        TodoItemsCase { "ASelectionFromACompletedItemIntoAnOpenOne", "~~eggs~~\nmilk", 2, 7,
            { "Mark complete\tShift+Return (disabled)", "Mark not complete\tCtrl+Shift+X" } }),
    caseName);

TEST_F(SingleViewControllerTest, CompletionItemsActOnTheCaretsLine)
{
    // Puts the caret on the last line, "y", so "x" must stay as it is.
    view()->textView(Pane::Todo)->moveCursor(QTextCursor::End);
    view()->clickedTodoComplete();
    EXPECT_EQ(content.fileData(), documentFile("- a\n    - b 25m", "x\n~~y~~", "notes"));
    view()->clickedTodoNotComplete();
    view()->textView(Pane::Doing)->moveCursor(QTextCursor::End);
    view()->clickedComplete();
    EXPECT_EQ(content.fileData(), documentFile("- a\n    - ~~b 25m~~", "x\ny", "notes"));
}

TEST_F(SingleViewControllerTest, PaneCommandsFocusThePane)
{
    window.show();
    window.activateWindow();
    // `focusWidget()` gives a pane only while the window is active, so the test waits for that
    // before it runs the commands.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const struct
    {
        void (SingleViewController::*command)();
        Pane pane;
    } commands[] = { { &SingleViewController::menuTodo, Pane::Todo },
        { &SingleViewController::menuDistractions, Pane::Distractions },
        { &SingleViewController::menuDoing, Pane::Doing } };
    // Doing comes last, when the focus is in Distractions, so its command has to move the focus as
    // well.
    for (const auto &c : commands) {
        (view()->*c.command)();
        EXPECT_EQ(QApplication::focusWidget(), view()->textView(c.pane));
    }
}

TEST_F(SingleViewControllerTest, TheEditMenuUndoesInTheFocusedPaneOnly)
{
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    view()->focusPane(Pane::Todo);
    QTest::keyClicks(view()->textView(Pane::Todo), "T");
    view()->focusPane(Pane::Doing);
    QTest::keyClicks(view()->textView(Pane::Doing), "D");
    view()->focusPane(Pane::Todo);
    window.findChild<QAction *>("undoAction")->trigger();
    EXPECT_EQ(verbatimText(*content.todoString()), "x\ny");
    EXPECT_EQ(verbatimText(*content.doingString()), "Da\nb 25m");
}

TEST_F(SingleViewControllerTest, ADurationClickAsksForACountdown)
{
    QSignalSpy requested(view(), &SingleViewController::countdownRequested);
    // Emitted straight from the pane in place of a mouse click, so only the forwarding by the view
    // is tested. The cast is unchecked and relies on the Doing pane being a `DoingTextView`.
    emit static_cast<DoingTextView *>(view()->textView(Pane::Doing))
        ->durationClicked("25m", "b 25m");
    ASSERT_EQ(requested.count(), 1);
    EXPECT_EQ(requested.first(), (QVariantList { "25m", "b 25m" }));
}

TEST_F(SingleViewControllerTest, EachTextChangeIsDescribedOnce)
{
    StdoutCapture output;
    QTest::keyClicks(view()->textView(Pane::Distractions), "z");
    EXPECT_EQ(output.text(), "Notification(name: textDidChange, object: distractions pane)\n");
}

TEST_F(SingleViewControllerTest, EachShowingOfTheWindowIsLogged)
{
    const LogCapture log;
    window.show();
    // Without this the second `show()` would find the window visible already and would not be a
    // new showing.
    window.hide();
    window.show();
    EXPECT_EQ(log.lines().count("SingleViewController::viewWillAppear invoked"), 2)
        << log.lines().join('\n').toStdString();
}

TEST_F(SingleViewControllerTest, HelpAddressComesFromTheSettingOrTheShippedPage)
{
    EXPECT_TRUE(view()->helpArticleAddress().isLocalFile());
    EXPECT_TRUE(view()->helpArticleAddress().toLocalFile().endsWith("help/index.html"));
    // The view takes up the setting without being made anew, so the address is looked up at each
    // call.
    settings.setValue("helpArticleAddress", "https://example.org/help");
    EXPECT_EQ(view()->helpArticleAddress(), QUrl("https://example.org/help"));
}

// Chooses the help as F1 does, with a desktop that opens it or not, and gives what the message
// that then comes says, or nothing.
QString helpMessage(SingleWindowController &window, bool opens)
{
    QList<QUrl> opened;
    window.viewController()->setUrlOpener([&opened, opens](const QUrl &address) {
        opened.append(address);
        return opens;
    });
    QString message;
    QTimer closeMessage;
    QObject::connect(&closeMessage, &QTimer::timeout, [&message] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            message = box->text() + u'\n' + box->informativeText();
            box->accept();
        }
    });
    closeMessage.start(10);
    window.findChild<QAction *>("helpAction")->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&opened] { return !opened.isEmpty(); })) << "no help opened";
    EXPECT_EQ(opened, QList<QUrl> { window.viewController()->helpArticleAddress() });
    return message;
}

TEST_F(SingleViewControllerTest, HelpThatNothingOpensIsReportedWithItsPlace)
{
    EXPECT_EQ(helpMessage(window, true), QString());
    const QString message = helpMessage(window, false);
    EXPECT_TRUE(message.contains("The help could not be opened.")) << message.toStdString();
    EXPECT_TRUE(message.contains(view()->helpArticleAddress().toLocalFile()))
        << message.toStdString();
}

struct PaneCase
{
    const char *name;
    Pane pane;
    const char *describes;
    const char *hint;
};

class SingleViewPaneTest : public SingleViewControllerTest,
                           public ::testing::WithParamInterface<PaneCase>
{};

TEST_P(SingleViewPaneTest, HasAnAccessibleNameAndDescription)
{
    window.show();
    QAccessibleInterface *pane
        = QAccessible::queryAccessibleInterface(view()->textView(GetParam().pane));
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->text(QAccessible::Name), GetParam().name);
    EXPECT_TRUE(pane->text(QAccessible::Description).contains(GetParam().describes))
        << pane->text(QAccessible::Description).toStdString();
}

TEST_P(SingleViewPaneTest, EmptySaysWhatItIsWithoutStoringIt)
{
    Content empty("", "", "");
    view()->setRepresentedObject(&empty);
    const PaneHeader *header = view()->textView(GetParam().pane)->header();
    EXPECT_EQ(header->name(), GetParam().name);
    EXPECT_EQ(header->hint(), GetParam().hint);
    EXPECT_TRUE(view()->textView(GetParam().pane)->document()->isEmpty());
    EXPECT_EQ(empty.fileData(), documentFile("", "", ""));
    view()->setRepresentedObject(&content);
}

INSTANTIATE_TEST_SUITE_P(Panes, SingleViewPaneTest,
    ::testing::Values(PaneCase { "Doing", Pane::Doing, "Return adds a task",
                          "Return adds a task, Shift+Return completes it" },
        PaneCase { "Todo", Pane::Todo, "Things for later", "" },
        PaneCase { "Distractions", Pane::Distractions, "Free notes", "" }),
    caseName);

/// Once the Keyboard Shortcuts window shows, notes the texts of its buttons, and clicks the one
/// of this text, or closes the window when it has none.
void clickInShortcutsWindow(const QString &button, QStringList *buttons)
{
    QTimer::singleShot(0, [buttons, button] {
        auto *window = qobject_cast<KeyboardShortcutsDialog *>(QApplication::activeModalWidget());
        if (!window)
            return;
        QStringList texts;
        for (QAbstractButton *each : window->findChildren<QAbstractButton *>())
            texts.append(each->text().remove('&'));
        texts.sort();
        buttons->append(texts.join('|'));
        for (QAbstractButton *each : window->findChildren<QAbstractButton *>()) {
            if (each->text() == button) {
                each->click();
                return;
            }
        }
        window->reject();
    });
}

TEST_F(SingleViewControllerTest, TheShortcutsWindowAddsOrRemovesTheDesktopsShortcutsAndShowsAgain)
{
    QSignalSpy aboutToShow(view(), &SingleViewController::keyboardShortcutsAboutToShow);
    QSignalSpy add(view(), &SingleViewController::addDesktopShortcutsRequested);
    QSignalSpy remove(view(), &SingleViewController::removeDesktopShortcutsRequested);
    QStringList seen;
    // Set as the window comes, as the document controller sets it.
    QObject::connect(view(), &SingleViewController::keyboardShortcutsAboutToShow, view(), [&] {
        const bool added = !add.isEmpty();
        view()->setKeyboardShortcuts(PaneHotKeys::shortcutGroup(), "advice", !added, added);
        clickInShortcutsWindow(added ? "Close" : "Add Shortcuts", &seen);
    });
    view()->keyboardShortcurts();
    EXPECT_EQ(seen, QStringList({ "Add Shortcuts|Close", "Close|Remove Shortcuts" }));
    EXPECT_EQ(aboutToShow.count(), 2);
    EXPECT_EQ(add.count(), 1);
    EXPECT_EQ(remove.count(), 0);
}

} // namespace
