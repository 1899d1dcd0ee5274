// SPDX-License-Identifier: MIT
#include "caret.h"
#include "content/content.h"
#include "content/stringextensions.h"
#include "editors/todotextview.h"
#include "printers.h"
#include "text/verbatimtext.h"

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTextBlock>
#include <gtest/gtest.h>

namespace {

class TodoTextViewTest : public ::testing::Test
{
protected:
    void SetUp() override { view.attachDocument(content.todoString()); }

    QList<bool> completed() const
    {
        QList<bool> lines;
        for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next())
            lines.append(isCompletedLine(block));
        return lines;
    }

    // The lines start at 0, 4 and 8. Declared before the view, the content is destroyed after it.
    Content content { "", "one\ntwo\nthree", "" };
    TodoTextView view;
};

TEST_F(TodoTextViewTest, ShiftReturnStrikesTheWholeLineAndInsertsNothing)
{
    placeCaret(view, 5);
    QTest::keyClick(&view, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(completed(), (QList<bool> { false, true, false }));
    EXPECT_EQ(verbatimText(*view.document()), "one\ntwo\nthree");
    QTextCursor lineFeed(view.document());
    // Position 7 to 8 is the line feed after "two": the strike covers the line's characters but
    // not its break.
    lineFeed.setPosition(7);
    lineFeed.setPosition(8, QTextCursor::KeepAnchor);
    EXPECT_FALSE(lineFeed.charFormat().fontStrikeOut());
    EXPECT_EQ(content.fileData().split('\n').mid(4, 3),
        (QList<QByteArray> { "one", "~~two~~", "three" }));
}

// A screen reader can tell a completed task by its attributes.
TEST_F(TodoTextViewTest, ACompletedLineIsStruckThroughForAssistiveTechnology)
{
    placeCaret(view, 5);
    QTest::keyClick(&view, Qt::Key_Return, Qt::ShiftModifier);
    QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(&view)->textInterface();
    const auto struck = [text](int position) {
        int start = 0;
        int end = 0;
        return text->attributes(position, &start, &end).contains(u"text-line-through-type:single;");
    };
    EXPECT_EQ(
        (QList<bool> { struck(1), struck(5), struck(9) }), (QList<bool> { false, true, false }));
}

TEST_F(TodoTextViewTest, CtrlShiftXTakesTheStrikeOff)
{
    placeCaret(view, 1);
    QTest::keyClick(&view, Qt::Key_Return, Qt::ShiftModifier);
    // Marking is no toggle: a second Shift+Return leaves the line struck, and only the other
    // shortcut clears it.
    QTest::keyClick(&view, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(completed(), (QList<bool> { true, false, false }));
    QTest::keyClick(&view, Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(completed(), (QList<bool> { false, false, false }));
    EXPECT_EQ(verbatimText(*view.document()), "one\ntwo\nthree");
}

TEST_F(TodoTextViewTest, ShiftAndKeypadEnterMarksCompleteAsShiftReturnDoes)
{
    placeCaret(view, 5);
    // Enter on the keypad also carries KeypadModifier, which must not stop it from matching.
    QTest::keyClick(&view, Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier);
    EXPECT_EQ(completed(), (QList<bool> { false, true, false }));
    EXPECT_EQ(verbatimText(*view.document()), "one\ntwo\nthree");
}

TEST_F(TodoTextViewTest, CtrlShiftXIsTheKeyInTheXPosition)
{
    // Key codes as this program's own platform reports them.
    const struct
    {
        Qt::Key key;
        quint32 scanCode;
        bool takesStrikeOff;
    } keys[] = {
        { Qt::Key_X, 53, true },
        { Qt::Key_Q, 53, true }, // Dvorak gives the X position the letter Q
        { Qt::Key_X, 56, false }, // and the letter X to another key
        { Qt::Key_X, 0, true }, // a key made by a program: its letter counts
        { Qt::Key_Y, 0, false },
    };
    for (const auto &k : keys) {
        placeCaret(view, 1);
        // Strikes the line anew in each round, since an earlier key may have cleared it.
        view.markComplete();
        // Built by hand to carry a native scan code, with the native virtual key and modifiers
        // left at 0.
        QKeyEvent press(
            QEvent::KeyPress, k.key, Qt::ControlModifier | Qt::ShiftModifier, k.scanCode, 0, 0);
        QApplication::sendEvent(&view, &press);
        EXPECT_EQ(completed()[0], !k.takesStrikeOff) << k.key << " " << k.scanCode;
        EXPECT_EQ(verbatimText(*view.document()), "one\ntwo\nthree");
    }
}

TEST_F(TodoTextViewTest, OnlyTheLineOfTheSelectionStartIsMarked)
{
    // The caret at 9 is in "three" and the anchor at 5 in "two", so only "two" is struck.
    placeCaret(view, 9, 5);
    QTest::keyClick(&view, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(completed(), (QList<bool> { false, true, false }));
}

TEST_F(TodoTextViewTest, MarkingIsUndoneAndRedoneAsOneStep)
{
    placeCaret(view, 0);
    QTest::keyClick(&view, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keySequence(&view, QKeySequence::Undo);
    EXPECT_EQ(completed(), (QList<bool> { false, false, false }));
    QTest::keySequence(&view, QKeySequence::Redo);
    EXPECT_EQ(completed(), (QList<bool> { true, false, false }));
}

TEST_F(TodoTextViewTest, OtherKeysReachTheEditor)
{
    placeCaret(view, 3);
    QTest::keyClick(&view, Qt::Key_Return);
    // Without Shift this is the ordinary cut; with nothing selected it removes no text.
    QTest::keyClick(&view, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(verbatimText(*view.document()), "one\n\ntwo\nthree");
    placeCaret(view, 0);
    QTest::keyClick(&view, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(completed(), (QList<bool> { true, false, false, false }));
}

} // namespace
