// SPDX-License-Identifier: MIT
#include "caret.h"
#include "content/content.h"
#include "content/stringextensions.h"
#include "editors/doingtextview.h"
#include "editors/lazydocumentlayout.h"
#include "editors/todotextview.h"
#include "fixtures.h"
#include "printers.h"
#include "stdoutcapture.h"
#include "text/textformat.h"
#include "text/verbatimtext.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

// Triggers an item of the view's context menu, as a click on it would.
void triggerContextItem(TextView &view, const char *name)
{
    // The view hands its menu out through a signal, and sendEvent() returns only after the event
    // is handled, so the menu is known, or still null, on the line after it.
    QMenu *shown = nullptr;
    const QMetaObject::Connection watch = QObject::connect(
        &view, &TextView::contextMenuRequested, [&](QMenu *menu) { shown = menu; });
    QContextMenuEvent event(
        QContextMenuEvent::Keyboard, QPoint(5, 5), view.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(view.viewport(), &event);
    // The lambda writes to a local variable, so the connection must not outlive this call.
    QObject::disconnect(watch);
    ASSERT_NE(shown, nullptr);
    // Items are found by object name, not by their visible text. A failed assertion leaves only
    // this helper: the calling test goes on with the failure recorded.
    QAction *item = shown->findChild<QAction *>(name);
    ASSERT_NE(item, nullptr) << name;
    // The action is a child of the menu and lives no longer than it does, so it is triggered
    // before the menu is closed.
    item->trigger();
    shown->close();
}

// Sends text the way an input method commits it, which reaches the view without any key event.
void commitInput(QWidget &view, const QString &text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(&view, &event);
}

class DoingTextViewTest : public ::testing::Test
{
protected:
    // Opens a Doing section as the file would give it; the view moves to the new document
    // before the old one goes.
    void load(const QString &doing)
    {
        auto loaded = std::make_unique<Content>("", "", "");
        ASSERT_TRUE(loaded->readFileData(documentFile(doing)).ok());
        view.attachDocument(loaded->doingString());
        content = std::move(loaded);
    }

    // Every line of the text, the last empty one included.
    QList<ListItem> lines() const
    {
        // Read from the document's blocks and not from the model, so that a test can compare the
        // two. The block after the last one is invalid and ends the loop.
        QList<ListItem> items;
        for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next())
            items.append({ levelOfHeadIndent(headIndent(block)), isCompletedLine(block),
                verbatimText(block) });
        return items;
    }

    QList<DoingLine> model() const { return view.content().lines(); }

    // The levels, completion and text of every line, and the model beside them.
    void expectState(const QList<ListItem> &text, const QList<DoingLine> &lineModel,
        const std::string &where) const
    {
        EXPECT_EQ(lines(), text) << where;
        EXPECT_EQ(model(), lineModel) << where;
        // A reflow still pending here would mean that the edit returned before the levels were put
        // right.
        EXPECT_FALSE(view.reflowRequired()) << where;
    }
    int caret() const { return view.textCursor().position(); }

    // Selects from inside line `first` to inside line `last`.
    void selectLines(int first, int last)
    {
        placeCaret(view, view.rangeOfLine(last).location + 1, view.rangeOfLine(first).location + 1);
    }

    // Members are destroyed in reverse order, so the view goes before the content whose document
    // it shows.
    std::unique_ptr<Content> content;
    DoingTextView view;
};

/// A table of cases, each row on a view of its own.
template<typename Case>
class DoingTextViewTable : public DoingTextViewTest, public ::testing::WithParamInterface<Case>
{};

TEST_F(DoingTextViewTest, ReturnOnABlankLastLineDoesNothing)
{
    for (const QString &doing : { QString(), QStringLiteral("- a\n-    ") }) {
        load(doing);
        const QList<ListItem> before = lines();
        const QList<DoingLine> modelBefore = model();
        StdoutCapture output;
        QTest::keyClick(&view, Qt::Key_Return);
        EXPECT_EQ(output.text(), "");
        EXPECT_EQ(lines(), before);
        EXPECT_EQ(model(), modelBefore);
    }
}

TEST_F(DoingTextViewTest, ReturnAddsATaskBelowTheDeepestOpenOne)
{
    load("- task");
    placeCaret(view, 2);
    StdoutCapture output;
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(output.text(), "DoingLine(indent: 1, complete: false)\n");
    EXPECT_EQ(caret(), 5);
    QTest::keyClicks(&view, "sub");
    EXPECT_EQ(lines(), (QList<ListItem> { { 0, false, "task" }, { 1, false, "sub" } }));
    EXPECT_EQ(headIndent(view.document()->lastBlock()), 15.0);
    EXPECT_EQ(model(), (QList<DoingLine> { { 0, false }, { 1, false } }));
    QTest::keyClick(&view, Qt::Key_Return);
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(view.document()->blockCount(), 3);

    load("- a\n- \t");
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(view.document()->blockCount(), 3);
}

struct ShiftReturnCase
{
    const char *name;
    QString doing;
    int line;
    QList<bool> completed;
    int caretLine;
    // How often the view tells that it left the task open for the open tasks below it.
    int refused = 0;
};

using ShiftReturnTest = DoingTextViewTable<ShiftReturnCase>;

TEST_P(ShiftReturnTest, CompletesWhatTheModelAllows)
{
    const ShiftReturnCase &c = GetParam();
    load(c.doing);
    placeCaret(view, view.rangeOfLine(c.line).location + 1);
    QSignalSpy refused(&view, &DoingTextView::completionRefused);
    QTest::keyClick(&view, Qt::Key_Return, Qt::ShiftModifier);
    QList<bool> completed;
    for (const ListItem &line : lines())
        completed.append(line.completed);
    EXPECT_EQ(completed, c.completed);
    EXPECT_EQ(caret(), view.endOfLine(c.caretLine).location);
    for (qsizetype i = 0; i < c.completed.size(); ++i)
        EXPECT_EQ(model()[i].complete, c.completed[i]);
    EXPECT_EQ(refused.count(), c.refused);
}

INSTANTIATE_TEST_SUITE_P(Lines, ShiftReturnTest,
    ::testing::Values(ShiftReturnCase { "TheLastLine", "- a\n    - b", 1, { false, true }, 0 },
        ShiftReturnCase { "NotWithAnOpenLineTwoBelow", "- a\n    - b\n        - c", 0,
            { false, false, false }, 2, 1 },
        ShiftReturnCase { "AboveTheLastLine", "- a\n    - b", 0, { true, false }, 1 },
        ShiftReturnCase { "ACompletedLineStays", "- ~~a~~\n    - b", 0, { true, false }, 1 },
        ShiftReturnCase {
            "TheLastCompletedLineStays", "- ~~a~~\n    - ~~b~~", 1, { true, true }, 0 }),
    caseName);

struct LevelKeyCase
{
    const char *name;
    QString doing;
    // The selection runs from inside the first line to inside the last.
    int firstLine;
    int lastLine;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QList<ListItem> after;
    QList<DoingLine> modelAfter;
    QString written;
};

using LevelKeyTest = DoingTextViewTable<LevelKeyCase>;

TEST_P(LevelKeyTest, ChangesLevelsAsOneUndoableEdit)
{
    load(GetParam().doing);
    const LevelKeyCase &c = GetParam();
    selectLines(c.firstLine, c.lastLine);
    const QList<ListItem> before = lines();
    const QList<DoingLine> modelBefore = model();
    StdoutCapture quiet;
    QTest::keyClick(&view, c.key, c.modifiers);
    expectState(c.after, c.modelAfter, "after the key");
    EXPECT_EQ(content->fileData(), documentFile(c.written));
    EXPECT_FALSE(verbatimText(*view.document()).contains(u'\t'));
    QTest::keySequence(&view, QKeySequence::Undo);
    expectState(before, modelBefore, "undone");
    quiet.text();
}

const QString twoTasks = "- a\n- b";
const QString threeDeep = "- a\n    - b\n        - c";
const QList<ListItem> subtaskB { { 0, false, "a" }, { 1, false, "b" } };
const QList<ListItem> bUpWithC { { 0, false, "a" }, { 0, false, "b" }, { 1, false, "c" } };
const QList<DoingLine> bUpWithCModel { { 0, false }, { 0, false }, { 1, false } };

INSTANTIATE_TEST_SUITE_P(Keys, LevelKeyTest,
    ::testing::Values(
        LevelKeyCase { "TabMakesASubtask", twoTasks, 1, 1, Qt::Key_Tab, Qt::NoModifier, subtaskB,
            { { 0, false }, { 1, false } }, "- a\n    - b" },
        LevelKeyCase { "TabNoDeeperThanUnderTheTaskAbove", "- a\n    - b", 1, 1, Qt::Key_Tab,
            Qt::NoModifier, subtaskB, { { 0, false }, { 1, false } }, "- a\n    - b" },
        LevelKeyCase { "TabLeavesTheFirstTaskOutermost", twoTasks, 0, 0, Qt::Key_Tab,
            Qt::NoModifier, { { 0, false, "a" }, { 0, false, "b" } },
            { { 0, false }, { 0, false } }, twoTasks },
        LevelKeyCase { "ShiftTabBringsTheSubtasksAlong", threeDeep, 1, 1, Qt::Key_Tab,
            Qt::ShiftModifier, bUpWithC, bUpWithCModel, "- a\n- b\n    - c" },
        LevelKeyCase { "BacktabAsAKeyboardSendsShiftTab", threeDeep, 1, 1, Qt::Key_Backtab,
            Qt::ShiftModifier, bUpWithC, bUpWithCModel, "- a\n- b\n    - c" },
        LevelKeyCase { "TabOnEverySelectedTask", "- a\n- b\n- c", 1, 2, Qt::Key_Tab, Qt::NoModifier,
            { { 0, false, "a" }, { 1, false, "b" }, { 1, false, "c" } },
            { { 0, false }, { 1, false }, { 1, false } }, "- a\n    - b\n    - c" },
        LevelKeyCase { "ACompletedTaskStaysCompleted", "- a\n- ~~b~~", 1, 1, Qt::Key_Tab,
            Qt::NoModifier, { { 0, false, "a" }, { 1, true, "b" } }, { { 0, false }, { 1, true } },
            "- a\n    - ~~b~~" }),
    caseName);

// A task started with Return is a level deeper than the deepest open one; Shift+Tab puts it
// beside the task above before a word of it is typed.
TEST_F(DoingTextViewTest, ANewTaskTakesItsLevelFromShiftTab)
{
    load("- a");
    placeCaret(view, 1);
    StdoutCapture quiet;
    QTest::keyClick(&view, Qt::Key_Return);
    QTest::keyClick(&view, Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClicks(&view, "b");
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(model(), (QList<DoingLine> { { 0, false }, { 0, false }, { 1, false } }));
    QTest::keyClicks(&view, "c");
    EXPECT_EQ(content->fileData(), documentFile("- a\n- b\n    - c"));
}

// The task under the caret, and how often the view tells that it left it open for the open tasks
// below it.
struct ToggleCase
{
    const char *name;
    QString doing;
    int line;
    QList<bool> completed;
    int refused;
};

using ToggleTest = DoingTextViewTable<ToggleCase>;

TEST_P(ToggleTest, CtrlShiftXCompletesOrReopensInPlace)
{
    load(GetParam().doing);
    const ToggleCase &c = GetParam();
    const QList<ListItem> before = lines();
    selectLines(c.line, c.line);
    QSignalSpy refused(&view, &DoingTextView::completionRefused);
    QTest::keyClick(&view, Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
    QList<bool> completed;
    QList<bool> modelCompleted;
    for (qsizetype i = 0; i < lines().size(); ++i) {
        completed.append(lines()[i].completed);
        modelCompleted.append(model()[i].complete);
    }
    EXPECT_EQ(completed, c.completed);
    EXPECT_EQ(modelCompleted, c.completed);
    EXPECT_EQ(refused.count(), c.refused);
    EXPECT_EQ(caret(), view.rangeOfLine(c.line).location + 1);
    StdoutCapture quiet;
    QTest::keySequence(&view, QKeySequence::Undo);
    EXPECT_EQ(lines(), before);
}

INSTANTIATE_TEST_SUITE_P(Lines, ToggleTest,
    ::testing::Values(
        ToggleCase { "ReopensACompletedTask", "- a\n    - ~~b~~", 1, { false, false }, 0 },
        ToggleCase { "CompletesAnOpenTask", "- a\n    - b", 1, { false, true }, 0 },
        ToggleCase { "NotWithOpenTasksBelow", threeDeep, 0, { false, false, false }, 1 },
        ToggleCase { "ReopensWithOpenTasksBelow", "- ~~a~~\n    - b\n        - c", 0,
            { false, false, false }, 0 }),
    caseName);

TEST_F(DoingTextViewTest, ShiftReturnOnABlankLastLineGivesItUp)
{
    load("- a\n    - b");
    placeCaret(view, view.endOfLine(1).location);
    // Adds a blank third line, which Shift+Return then takes away again, break included, leaving
    // the caret at the end of b.
    QTest::keyClick(&view, Qt::Key_Return);
    QTest::keyClick(&view, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(verbatimText(*view.document()), "a\nb");
    EXPECT_EQ(model(), (QList<DoingLine> { { 0, false }, { 1, false } }));
    EXPECT_EQ(caret(), view.endOfLine(1).location);

    load("- a");
    placeCaret(view, 1);
    QTest::keyClick(&view, Qt::Key_Return);
    QTest::keyClick(&view, Qt::Key_Return, Qt::ShiftModifier);
    // Here the break after the only task stays in the text, while the model goes back to one line.
    EXPECT_EQ(verbatimText(*view.document()), "a\n");
    EXPECT_EQ(model(), (QList<DoingLine> { { 0, false } }));

    // With no text at all there is nothing to complete or give up, and the model stays empty. The
    // task typed afterwards leaves a single line of level 0 in it.
    load("");
    QTest::keyClick(&view, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(model().isEmpty());
    EXPECT_EQ(caret(), 0);
    QTest::keyClicks(&view, "x");
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(verbatimText(*view.document()), "x\n");
    EXPECT_EQ(model(), (QList<DoingLine> { { 0, false } }));
}

TEST_F(DoingTextViewTest, ModelOutOfStepIsReadAgainBeforeUse)
{
    load("- a");
    // Text put in by a program, not through the view's edits.
    QTextCursor(view.document()).insertText("\n");
    placeCaret(view, 0);
    QTest::keyClicks(&view, "b");
    // The text is now "b" above "a", but the model still has the one line it was loaded with. This
    // makes sure that the next key really meets a stale model.
    ASSERT_EQ(model().size(), 1);
    // Position 2 is the start of "a", the second line. Completing it needs a model of two lines,
    // so the text has to be read again first.
    placeCaret(view, 2);
    QTest::keyClick(&view, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(model(), (QList<DoingLine> { { 0, false }, { 0, true } }));
    EXPECT_TRUE(lines()[1].completed);
}

struct PasteCase
{
    const char *name;
    QString clipboard;
    QString text;
};

using PasteTest = DoingTextViewTable<PasteCase>;

TEST_P(PasteTest, FlattensLineFeeds)
{
    load("");
    QApplication::clipboard()->setText(GetParam().clipboard);
    QTest::keySequence(&view, QKeySequence::Paste);
    EXPECT_EQ(verbatimText(*view.document()), GetParam().text);
    EXPECT_EQ(view.document()->blockCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Clipboards, PasteTest,
    ::testing::Values(PasteCase { "LineFeeds", "a\nb\nc", "a; b; c" },
        PasteCase { "CarriageReturnAndLineFeed", "x\r\ny", "x\r; y" },
        PasteCase { "ATabStaysText", "a\tb", "a\tb" }),
    caseName);

TEST_F(DoingTextViewTest, RemovingALineBreakReflowsWithinTheSameUndoStep)
{
    load("- a\n- x\n            - b\n            - c");
    placeCaret(view, view.rangeOfLine(1).location);
    StdoutCapture capture;
    QTest::keyClick(&view, Qt::Key_Backspace);
    const std::string output = capture.text();
    EXPECT_EQ(output.rfind("looks like there's an affected newline\nlooks like we need to reflow\n"
                           "DoingLine(indent: 0, complete: false)\n",
                  0),
        0u)
        << output;
    EXPECT_EQ(
        lines(), (QList<ListItem> { { 0, false, "ax" }, { 1, false, "b" }, { 1, false, "c" } }));
    EXPECT_EQ(model(), (QList<DoingLine> { { 0, false }, { 1, false }, { 1, false } }));
    EXPECT_FALSE(view.reflowRequired());

    QTest::keySequence(&view, QKeySequence::Undo);
    EXPECT_EQ(lines(),
        (QList<ListItem> {
            { 0, false, "a" }, { 0, false, "x" }, { 3, false, "b" }, { 3, false, "c" } }));
    EXPECT_EQ(model().size(), 4);
    QTest::keySequence(&view, QKeySequence::Redo);
    EXPECT_EQ(
        lines(), (QList<ListItem> { { 0, false, "ax" }, { 1, false, "b" }, { 1, false, "c" } }));
}

const QString flat = "- a\n- x\n            - b\n            - c";
const QList<ListItem> flatLines { { 0, false, "a" }, { 0, false, "x" }, { 3, false, "b" },
    { 3, false, "c" } };
const QList<DoingLine> flatModel { { 0, false }, { 0, false }, { 3, false }, { 3, false } };
const QString nested = "- a\n    - b\n        - c";
const QList<ListItem> nestedLines { { 0, false, "a" }, { 1, false, "b" }, { 2, false, "c" } };
const QList<DoingLine> nestedModel { { 0, false }, { 1, false }, { 2, false } };
const QList<ListItem> joined { { 0, false, "ax" }, { 1, false, "b" }, { 1, false, "c" } };
const QList<DoingLine> joinedModel { { 0, false }, { 1, false }, { 1, false } };
const QList<DoingLine> twoOpen { { 0, false }, { 0, false } };

// From the end of a through b: the join leaves c under a, at a's level.
void selectAToB(DoingTextView &v)
{
    placeCaret(v, 3, 1);
}

void joinAtLineOne(DoingTextView &v)
{
    placeCaret(v, v.rangeOfLine(1).location);
    QTest::keyClick(&v, Qt::Key_Backspace);
}

struct EditPathCase
{
    const char *name;
    QString doing;
    void (*action)(DoingTextView &);
    QList<ListItem> after;
    QList<DoingLine> modelAfter;
    QList<ListItem> afterUndo;
    QList<DoingLine> modelAfterUndo;
};

using EditPathTest = DoingTextViewTable<EditPathCase>;

TEST_P(EditPathTest, KeepsTextLevelsAndModelInStep)
{
    const EditPathCase &c = GetParam();
    load(c.doing);
    StdoutCapture quiet;
    c.action(view);
    expectState(c.after, c.modelAfter, "done");
    QTest::keySequence(&view, QKeySequence::Undo);
    expectState(c.afterUndo, c.modelAfterUndo, "undone");
    quiet.text();
    EXPECT_FALSE(verbatimText(*view.document()).contains(QChar::LineSeparator));
}

INSTANTIATE_TEST_SUITE_P(Edits, EditPathTest,
    ::testing::Values(EditPathCase { "RedoByKeyThenReturn", flat,
                          [](DoingTextView &v) {
                              joinAtLineOne(v);
                              QTest::keySequence(&v, QKeySequence::Undo);
                              QTest::keySequence(&v, QKeySequence::Redo);
                              QTest::keyClick(&v, Qt::Key_Return);
                          },
                          joined + QList<ListItem> { { 2, false, "" } },
                          joinedModel + QList<DoingLine> { { 2, false } }, joined, joinedModel },
        EditPathCase { "RedoFromTheContextMenu", flat,
            [](DoingTextView &v) {
                joinAtLineOne(v);
                triggerContextItem(v, "edit-undo");
                triggerContextItem(v, "edit-redo");
            },
            joined, joinedModel, flatLines, flatModel },
        EditPathCase { "RedoAsTheEditMenuDoes", flat,
            [](DoingTextView &v) {
                joinAtLineOne(v);
                v.undoEdit();
                v.redoEdit();
            },
            joined, joinedModel, flatLines, flatModel },
        EditPathCase { "CutByKey", nested,
            [](DoingTextView &v) {
                selectAToB(v);
                QTest::keySequence(&v, QKeySequence::Cut);
            },
            { { 0, false, "a" }, { 0, false, "c" } }, twoOpen, nestedLines, nestedModel },
        EditPathCase { "CutFromTheEditMenu", nested,
            [](DoingTextView &v) {
                selectAToB(v);
                v.cutSelection();
            },
            { { 0, false, "a" }, { 0, false, "c" } }, twoOpen, nestedLines, nestedModel },
        EditPathCase { "ContextMenuDelete", nested,
            [](DoingTextView &v) {
                selectAToB(v);
                triggerContextItem(v, "edit-delete");
            },
            { { 0, false, "a" }, { 0, false, "c" } }, twoOpen, nestedLines, nestedModel },
        EditPathCase { "TypingOverTheSelection", nested,
            [](DoingTextView &v) {
                selectAToB(v);
                QTest::keyClicks(&v, "z");
            },
            { { 0, false, "az" }, { 0, false, "c" } }, twoOpen, nestedLines, nestedModel },
        EditPathCase { "PasteOverTheSelection", nested,
            [](DoingTextView &v) {
                selectAToB(v);
                QApplication::clipboard()->setText("p\nq");
                QTest::keySequence(&v, QKeySequence::Paste);
            },
            { { 0, false, "ap; q" }, { 0, false, "c" } }, twoOpen, nestedLines, nestedModel },
        EditPathCase { "InputMethodCommitOverTheSelection", nested,
            [](DoingTextView &v) {
                selectAToB(v);
                commitInput(v, "z");
            },
            { { 0, false, "az" }, { 0, false, "c" } }, twoOpen, nestedLines, nestedModel },
        EditPathCase { "InputMethodCommitOfALineBreak", nested,
            [](DoingTextView &v) {
                placeCaret(v, 1);
                commitInput(v, "\n");
            },
            { { 0, false, "a" }, { 0, false, "" }, { 1, false, "b" }, { 2, false, "c" } },
            { { 0, false }, { 0, false }, { 1, false }, { 2, false } }, nestedLines, nestedModel },
        EditPathCase { "KeypadEnterAfterACompletedTask", "- a\n    - ~~b~~",
            [](DoingTextView &v) {
                placeCaret(v, v.endOfLine(1).location);
                QTest::keyClick(&v, Qt::Key_Enter, Qt::KeypadModifier);
                QTest::keyClicks(&v, "kp");
            },
            { { 0, false, "a" }, { 1, true, "b" }, { 1, false, "kp" } },
            { { 0, false }, { 1, true }, { 1, false } },
            { { 0, false, "a" }, { 1, true, "b" }, { 1, false, "" } },
            { { 0, false }, { 1, true } } },
        EditPathCase { "ShiftAndKeypadEnter", "- a\n    - b",
            [](DoingTextView &v) {
                placeCaret(v, 3);
                QTest::keyClick(&v, Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier);
            },
            { { 0, false, "a" }, { 1, true, "b" } }, { { 0, false }, { 1, true } },
            { { 0, false, "a" }, { 1, false, "b" } }, { { 0, false }, { 1, false } } }),
    caseName);

TEST_F(DoingTextViewTest, ReflowKeepsEmptyLinesAndLevelsTheLastLine)
{
    load("- z\n- a\n    - b\n- \n            - d\n- ");
    placeCaret(view, view.rangeOfLine(1).location);
    StdoutCapture quiet;
    QTest::keyClick(&view, Qt::Key_Backspace);
    quiet.text();
    QList<qint64> levels;
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next())
        levels.append(levelOfHeadIndent(headIndent(block)));
    EXPECT_EQ(levels, (QList<qint64> { 0, 1, 0, 1, 0 }));
}

TEST_F(DoingTextViewTest, OnlyLineBreaksInTheReplacedTextAskForAReflow)
{
    load("- ab\n- c");
    placeCaret(view, 1, 0);
    StdoutCapture typing;
    QTest::keyClick(&view, Qt::Key_Enter);
    QApplication::clipboard()->setText("p\nq");
    QTest::keySequence(&view, QKeySequence::Paste);
    QTest::keyClicks(&view, "typed");
    EXPECT_EQ(typing.text().find("looks like"), std::string::npos);

    placeCaret(view, view.document()->characterCount() - 1, 0);
    StdoutCapture deleting;
    QTest::keyClick(&view, Qt::Key_Delete);
    EXPECT_NE(deleting.text().find("looks like we need to reflow"), std::string::npos);
}

TEST_F(DoingTextViewTest, UndoAndRedoOfACompletion)
{
    load(QString::fromUtf16(u"- \U0001F600 first\n    - second"));
    // The emoji takes two UTF-16 units and the space one, so position 3 is just before "first".
    placeCaret(view, 3);
    QTest::keyClick(&view, Qt::Key_Return, Qt::ShiftModifier);
    ASSERT_TRUE(lines()[0].completed);
    QTextCursor whole(view.document());
    // Selects the last character of the line. The strike-out has to reach it, which a length that
    // counted the emoji as one unit would miss.
    whole.setPosition(view.endOfLine(0).location - 1);
    whole.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    EXPECT_TRUE(whole.charFormat().fontStrikeOut());

    QTest::keySequence(&view, QKeySequence::Undo);
    EXPECT_FALSE(lines()[0].completed);
    EXPECT_EQ(model(), (QList<DoingLine> { { 0, false }, { 1, false } }));
    QTest::keySequence(&view, QKeySequence::Redo);
    EXPECT_TRUE(lines()[0].completed);
}

TEST_F(DoingTextViewTest, AnUndoInAnotherPaneReadsTheDoingModelAgain)
{
    load("- a\n    - ~~b~~");
    TodoTextView todo;
    todo.attachDocument(content->todoString());
    QObject::connect(&todo, &TextView::undone, &view, &DoingTextView::undoOccurred);
    QTest::keyClicks(&todo, "later");
    StdoutCapture output;
    QTest::keySequence(&todo, QKeySequence::Undo);
    EXPECT_EQ(output.text(),
        "DoingLine(indent: 0, complete: false)\nDoingLine(indent: 1, complete: true)\n");
}

TEST_F(DoingTextViewTest, DurationsAreDrawnAsLinksThatFollowTheText)
{
    load("- call 25m then 1h");
    const QTextBlock block = view.document()->firstBlock();
    const LazyDocumentLayout *layout = LazyDocumentLayout::of(view.document());
    QList<int> linkStarts;
    // The links are overlay formats held by the layout, not part of the document's own formatting,
    // so they are read from there.
    for (const QTextLayout::FormatRange &range : layout->overlayFormatsOf(block)) {
        if (range.format.fontUnderline())
            linkStarts.append(range.start);
    }
    // In "call 25m then 1h" the first duration covers 5 to 7 and the second starts at 14. Position
    // 8 is already past the first link and gives an empty string.
    EXPECT_EQ(linkStarts, (QList<int> { 5, 14 }));
    EXPECT_EQ(view.durationAt(6), "25m");
    EXPECT_EQ(view.durationAt(8), "");
    EXPECT_EQ(view.durationAt(15), "1h");

    placeCaret(view, 8);
    // Removes the m: "25" alone is no duration, so its link goes, and "1h" moves from 14 to 13.
    QTest::keyClick(&view, Qt::Key_Backspace);
    EXPECT_EQ(view.durationAt(5), "");
    const QList<QTextLayout::FormatRange> after = layout->overlayFormatsOf(block);
    ASSERT_EQ(after.size(), 1);
    EXPECT_EQ(after[0].start, 13);
    // The file text shows the edit and no trace of the links.
    EXPECT_EQ(content->fileData(), documentFile("- call 25 then 1h"));
}

struct LinkClickCase
{
    const char *name;
    const char *doing;
    int line;
    int position;
    const char *duration;
    const char *task;
};

using LinkClickTest = DoingTextViewTable<LinkClickCase>;

// The task is the text of the link's line: no indentation, no completion marks.
TEST_P(LinkClickTest, ReportsItsDurationAndItsLinesTask)
{
    const LinkClickCase &c = GetParam();
    view.resize(400, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    load(c.doing);
    QSignalSpy clicked(&view, &DoingTextView::durationClicked);
    QTextCursor onLink(view.document());
    onLink.setPosition(view.rangeOfLine(c.line).location + c.position);
    const QPoint point = view.cursorRect(onLink).center() + QPoint(3, 0);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, point);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.first(), (QVariantList { c.duration, c.task }));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_EQ(clicked.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Links, LinkClickTest,
    ::testing::Values(LinkClickCase { "OnATopLine", "- work 25m", 0, 6, "25m", "work 25m" },
        LinkClickCase { "OnACompletedIndentedLine", "- plan\n    - ~~draft 25m then 1h~~\n- rest",
            1, 16, "1h", "draft 25m then 1h" }),
    caseName);

TEST(DoingDay, KeysTypedThroughTheDayAreWrittenAsExpected)
{
    // Declared before the three views so that it is destroyed after them. They all edit documents
    // of this one content, which is what the last check reads.
    Content content("", "", "");
    DoingTextView doing;
    TodoTextView todo;
    TextView distractions;
    doing.attachDocument(content.doingString());
    todo.attachDocument(content.todoString());
    distractions.attachDocument(content.distractionsString());

    QTest::keyClicks(&doing, "Plan the day");
    QTest::keyClick(&doing, Qt::Key_Return);
    QTest::keyClicks(&doing, "Write the report");
    QTest::keyClick(&doing, Qt::Key_Return);
    QTest::keyClicks(&doing, "Draft 25m");
    // Completes the draft at level 2 and moves the caret to the last open line, the report at
    // level 1. The next Return therefore opens level 2 again, and the one after "Check figures"
    // opens level 3.
    QTest::keyClick(&doing, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(&doing, Qt::Key_Return);
    QTest::keyClicks(&doing, "Check figures");
    QTest::keyClick(&doing, Qt::Key_Return);
    QTest::keyClicks(&doing, "Ask Sam");

    QTest::keyClicks(&todo, "Call the printer");
    QTest::keyClick(&todo, Qt::Key_Return);
    QTest::keyClicks(&todo, "Buy milk");
    // Goes back up to the first line, so the completion strikes the printer and not the milk.
    QTest::keyClick(&todo, Qt::Key_Up);
    QTest::keyClick(&todo, Qt::Key_Return, Qt::ShiftModifier);

    QTest::keyClicks(&distractions, "Look up trains");
    // In this plain view Return only starts another line, without levels or completion.
    QTest::keyClick(&distractions, Qt::Key_Return);
    QTest::keyClicks(&distractions, "pay gas");

    // Levels are written as four spaces each and completed lines between tildes; the other two
    // sections have no list marks.
    EXPECT_EQ(content.fileData(),
        documentFile("- Plan the day\n    - Write the report\n        - ~~Draft 25m~~\n"
                     "        - Check figures\n            - Ask Sam",
            "~~Call the printer~~\nBuy milk", "Look up trains\npay gas"));
}

} // namespace
