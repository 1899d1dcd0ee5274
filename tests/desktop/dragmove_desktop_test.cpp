// SPDX-License-Identifier: MIT
// A drag with the real pointer of the private X server: only a real drag moves text out of a
// pane, and the offscreen platform has none.
#include "content/content.h"
#include "content/stringextensions.h"
#include "desktoptest.h"
#include "editors/doingtextview.h"
#include "editors/todotextview.h"
#include "fixtures.h"
#include "printers.h"
#include "text/textformat.h"
#include "text/verbatimtext.h"

#include <QProcess>
#include <QTest>
#include <QTextBlock>
#include <gtest/gtest.h>

namespace {

// Gives one item per text block, with its level, completed state and text, so a test can compare
// the whole pane against a list in one check.
QList<ListItem> lines(const QTextDocument &document)
{
    QList<ListItem> items;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        items.append(
            { levelOfHeadIndent(headIndent(block)), isCompletedLine(block), verbatimText(block) });
    return items;
}

// One xdotool command as a list, so that several can be joined into a single xdotool run.
QStringList pointerAt(const QPoint &global)
{
    return { "mousemove", QString::number(global.x()), QString::number(global.y()) };
}

using DragMoveDesktop = DesktopTest;

TEST_F(DragMoveDesktop, DraggingLinesOutOfDoingReflowsWithinOneUndoStep)
{
    Content doingContent("", "", "");
    ASSERT_TRUE(doingContent.readFileData(documentFile("- a\n    - b\n        - c")).ok());
    Content todoContent("", "", "");
    DoingTextView doing;
    TodoTextView todo;
    doing.attachDocument(doingContent.doingString());
    todo.attachDocument(todoContent.todoString());
    doing.setGeometry(40, 40, 400, 300);
    todo.setGeometry(500, 40, 400, 300);
    doing.show();
    todo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&doing));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&todo));

    // From the end of a through b, grabbed on b and let go in the Todo pane.
    QTextCursor selection(doing.document());
    selection.setPosition(1);
    selection.setPosition(3, QTextCursor::KeepAnchor);
    doing.setTextCursor(selection);
    QTextCursor onB(doing.document());
    onB.setPosition(2);
    const QPoint grab
        = doing.viewport()->mapToGlobal(doing.cursorRect(onB).center() + QPoint(2, 0));
    const QPoint drop = todo.viewport()->mapToGlobal(QPoint(30, 20));
    QProcess xdotool;
    xdotool.start("xdotool",
        pointerAt(grab) + QStringList { "mousedown", "1" } + pointerAt(grab + QPoint(0, 30))
            + pointerAt(drop) + pointerAt(drop + QPoint(2, 2)) + QStringList { "mouseup", "1" });
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return xdotool.state() == QProcess::NotRunning && !todo.document()->isEmpty(); },
        20000));

    EXPECT_EQ(verbatimText(*todoContent.todoString()), "\nb");
    const QList<ListItem> moved { { 0, false, "a" }, { 0, false, "c" } };
    EXPECT_EQ(lines(*doing.document()), moved);
    EXPECT_EQ(doing.content().lines(), (QList<DoingLine> { { 0, false }, { 0, false } }));
    doing.undoEdit();
    EXPECT_EQ(lines(*doing.document()),
        (QList<ListItem> { { 0, false, "a" }, { 1, false, "b" }, { 2, false, "c" } }));
    EXPECT_EQ(
        doing.content().lines(), (QList<DoingLine> { { 0, false }, { 1, false }, { 2, false } }));
}

} // namespace
