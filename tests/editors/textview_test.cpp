// SPDX-License-Identifier: MIT
#include "caret.h"
#include "content/content.h"
#include "editors/lazydocumentlayout.h"
#include "editors/textview.h"
#include "fixtures.h"
#include "printers.h"
#include "text/textformat.h"
#include "text/verbatimtext.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <gtest/gtest.h>

namespace {

// Drives a TextView with keys, mouse, clipboard and menu events, then reads the result from its
// document, its signals or the file bytes. Most tests first call show(), which puts the text in a
// new Content and attaches that to the view. The view is declared after the content, so it is
// destroyed first and the document outlives it.
class TextViewTest : public ::testing::Test
{
protected:
    // The view moves to the new document before the old one goes.
    void show(const QString &text)
    {
        // The text becomes the third section, the one distractionsString() gives; the other two
        // stay empty.
        auto shown = std::make_unique<Content>(QString(), QString(), text);
        view.attachDocument(shown->distractionsString());
        content = std::move(shown);
    }

    // QTextDocument::toPlainText() would turn no-break spaces into spaces and paragraph separators
    // into line feeds, so tests for kept characters need verbatimText.
    QString text() const { return verbatimText(*view.document()); }

    std::unique_ptr<Content> content;
    TextView view;
};

TEST_F(TextViewTest, LineGeometry)
{
    // The line feeds are at 2 and 5, so the lines start at 0, 3 and 6, and the last one is empty.
    // A range is a start and a length without the line feed.
    show("ab\ncd\n");
    EXPECT_EQ(view.rangeOfLine(0), (TextRange { 0, 2 }));
    EXPECT_EQ(view.rangeOfLine(1), (TextRange { 3, 2 }));
    EXPECT_EQ(view.rangeOfLine(2), (TextRange { 6, 0 }));
    EXPECT_EQ(view.endOfLine(1), (TextRange { 5, 0 }));
    EXPECT_EQ(view.endOfLine(2), (TextRange { 6, 0 }));
    // An index past the end gives the last line, but a negative one gives an empty range at 0, not
    // the first line's { 0, 2 }.
    EXPECT_EQ(view.rangeOfLine(3), (TextRange { 6, 0 }));
    EXPECT_EQ(view.endOfLine(99), (TextRange { 6, 0 }));
    EXPECT_EQ(view.rangeOfLine(-1), (TextRange { 0, 0 }));
    const struct
    {
        int position;
        int anchor;
        int line;
    } carets[] = { { 3, -1, 1 }, { 2, -1, 0 }, { 4, 1, 0 }, { 1, 4, 0 }, { 6, -1, 2 } };
    for (const auto &c : carets) {
        placeCaret(view, c.position, c.anchor);
        EXPECT_EQ(view.currentLineIndex(), c.line) << c.position;
    }
}

TEST_F(TextViewTest, LineGeometryOfAnEmptyTextAndOfWideCharacters)
{
    show("");
    EXPECT_EQ(view.currentLineIndex(), 0);
    EXPECT_EQ(view.rangeOfLine(0), (TextRange { 0, 0 }));
    EXPECT_EQ(view.endOfLine(0), (TextRange { 0, 0 }));
    show(QString::fromUtf16(u"\U0001F600a\nb"));
    // The emoji is two UTF-16 units, so the first line has length 3, its line feed is at 3 and the
    // next line starts at 4.
    EXPECT_EQ(view.rangeOfLine(0), (TextRange { 0, 3 }));
    EXPECT_EQ(view.rangeOfLine(1), (TextRange { 4, 1 }));
    placeCaret(view, 4);
    EXPECT_EQ(view.currentLineIndex(), 1);
}

TEST_F(TextViewTest, EscWithAnyModifierAsksToHideAndTypesNothing)
{
    show("a");
    QSignalSpy hide(&view, &TextView::hideRequested);
    const Qt::KeyboardModifiers modifiers[] = { Qt::NoModifier, Qt::ShiftModifier,
        Qt::ControlModifier, Qt::AltModifier, Qt::ControlModifier | Qt::ShiftModifier };
    for (const Qt::KeyboardModifiers modifier : modifiers)
        QTest::keyClick(&view, Qt::Key_Escape, modifier);
    // One request for each of the five modifier combinations.
    EXPECT_EQ(hide.count(), 5);
    EXPECT_EQ(text(), "a");
}

TEST_F(TextViewTest, PasteAndDropInsertPlainTextWithTheTypingFormat)
{
    show("ab");
    placeCaret(view, 1);
    auto *data = new QMimeData;
    // The clipboard offers both HTML and plain text; the bold, red, large and indented HTML must
    // lose to the plain text.
    data->setHtml("<b style='font-size:40pt;color:red'>X</b><p style='margin-left:90px'>Y</p>");
    data->setText("X\r\nY");
    // The clipboard takes ownership of the data, so the test does not delete it.
    QApplication::clipboard()->setMimeData(data);
    QTest::keySequence(&view, QKeySequence::Paste);
    // The carriage return stays in the text as a character, and only the line feed starts a new
    // block.
    EXPECT_EQ(text(), "aX\r\nYb");
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
        EXPECT_EQ(headIndent(block), 0.0);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // Asking whether the property is set also catches one set to its default value, which
            // comparing values would miss.
            EXPECT_FALSE(format.hasProperty(QTextFormat::FontWeight));
            EXPECT_FALSE(format.hasProperty(QTextFormat::ForegroundBrush));
            EXPECT_FALSE(format.hasProperty(QTextFormat::FontPointSize));
        }
    }
}

TEST_F(TextViewTest, TypingNextToAKeptCharacterKeepsWhatIsTyped)
{
    show("a\r");
    placeCaret(view, 2);
    // QTest types ASCII only; a key event with text stands for a key of another layout.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(0x240D)));
    QApplication::sendEvent(&view, &press);
    QTest::keyClicks(&view, "b");
    // U+240D is the visible symbol for a carriage return. Typed right after an actual one, it must
    // stay a separate character, and the b after it must be kept as typed.
    EXPECT_EQ(text(), QString::fromUtf16(u"a\r\u240Db"));
}

TEST_F(TextViewTest, EveryLineBreakKeyTypesALineFeed)
{
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {
        { Qt::Key_Return, Qt::NoModifier },
        { Qt::Key_Return, Qt::ShiftModifier },
        { Qt::Key_Enter, Qt::KeypadModifier },
        { Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier },
    };
    for (const auto &k : keys) {
        show("a-z");
        // Selects the "-", so the line break has to replace a selection as well as insert itself.
        placeCaret(view, 2, 1);
        QTest::keyClick(&view, k.key, k.modifiers);
        QTest::keyClicks(&view, "b");
        EXPECT_EQ(text(), "a\nbz") << k.key << " " << k.modifiers;
        // QTextEdit by itself answers Shift+Return with a line separator inside the same block,
        // which would leave one block here.
        EXPECT_EQ(view.document()->blockCount(), 2);
        EXPECT_EQ(content->fileData(), documentFile("", "", "a\nbz"));
        // The first undo takes back only the b; the second takes back the line break and restores
        // the "-" in one step.
        view.undoEdit();
        EXPECT_EQ(text(), "a\nz");
        view.undoEdit();
        EXPECT_EQ(text(), "a-z");
    }
}

TEST_F(TextViewTest, CopyGivesTheCharactersAsTheyAre)
{
    // Qt ends blocks with U+2029 internally, so the one inside this text must be told apart from
    // the line feed, which is the actual block break.
    const QString awkward = QString::fromUtf16(u"a\u00A0b\rc\u2029d\ne");
    show(awkward);
    view.selectAll();
    view.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), awkward);
}

TEST_F(TextViewTest, EachDocumentKeepsItsOwnUndoHistory)
{
    Content both("", "", "");
    TextView other;
    view.attachDocument(both.todoString());
    other.attachDocument(both.distractionsString());
    QTest::keyClicks(&view, "todo");
    QTest::keyClicks(&other, "notes");
    QSignalSpy undone(&view, &TextView::undone);
    QTest::keySequence(&view, QKeySequence::Undo);
    EXPECT_EQ(verbatimText(*both.todoString()), "");
    EXPECT_EQ(verbatimText(*both.distractionsString()), "notes");
    EXPECT_EQ(undone.count(), 1);
    QTest::keySequence(&view, QKeySequence::Redo);
    EXPECT_EQ(verbatimText(*both.todoString()), "todo");
}

TEST_F(TextViewTest, ContextMenuUndoIsToldOf)
{
    show("");
    QTest::keyClicks(&view, "x");
    QSignalSpy undone(&view, &TextView::undone);
    QMenu *shown = nullptr;
    QObject::connect(&view, &TextView::contextMenuRequested, [&](QMenu *menu) { shown = menu; });
    QContextMenuEvent event(
        QContextMenuEvent::Keyboard, QPoint(5, 5), view.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(view.viewport(), &event);
    ASSERT_NE(shown, nullptr);
    // Qt names its standard menu actions, so the lookup does not depend on the translated label.
    QAction *undo = shown->findChild<QAction *>("edit-undo");
    ASSERT_NE(undo, nullptr);
    // Triggering the action bypasses the key handling, so undone must be emitted on this path too.
    undo->trigger();
    EXPECT_EQ(text(), "");
    EXPECT_EQ(undone.count(), 1);
    shown->close();
}

// Selecting with the mouse, and moving the caret over a selection, changes no text, so it
// reports no change: a report would have the document's recovery file written.
TEST_F(TextViewTest, SelectingWithTheMouseReportsNoTextChange)
{
    show("first line\nsecond line");
    view.resize(400, 200);
    view.show();
    // The spy starts after the text is loaded, so the changes made by show() are not counted.
    QSignalSpy changed(&view, &QTextEdit::textChanged);
    const QPoint start = view.cursorRect(view.textCursor()).center();
    const QPoint end = start + QPoint(60, 30);
    QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, start);
    for (const QPoint &point : { start + QPoint(30, 0), end }) {
        // A move has no button of its own, but the left one must be given as held, or QTextEdit
        // would not extend the selection.
        QMouseEvent move(QEvent::MouseMove, point, view.viewport()->mapToGlobal(point),
            Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &move);
    }
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, end);
    // Without a selection the count of zero below would prove nothing.
    ASSERT_TRUE(view.textCursor().hasSelection());
    EXPECT_EQ(changed.count(), 0);
}

// As in text editors: Shift+Tab takes a tab off the start of each selected line, in one undo
// step, and the focus stays in the pane, where the next key goes.
TEST_F(TextViewTest, ShiftTabTakesATabOffTheLinesAndKeepsTheFocus)
{
    show("\ta\n\tb\nc\td");
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    view.setFocus();
    placeCaret(view, view.document()->characterCount() - 1, 1);
    QTest::keyClick(&view, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(text(), "a\nb\nc\td");
    QTest::keyClick(&view, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(text(), "a\nb\nc\td");
    EXPECT_TRUE(view.hasFocus());
    QTest::keySequence(&view, QKeySequence::Undo);
    EXPECT_EQ(text(), "\ta\n\tb\nc\td");
    placeCaret(view, 0);
    QTest::keyClick(&view, Qt::Key_Tab);
    EXPECT_EQ(text(), "\t\ta\n\tb\nc\td");
    EXPECT_TRUE(view.hasFocus());
}

// No band below the text: scrolled to the end, by the keys or the scroll bar, the view shows
// the last line whole at its bottom edge.
TEST_F(TextViewTest, TheLastLineScrollsWhollyIntoSight)
{
    show(QStringLiteral("a line of the notes\n").repeated(300) + QStringLiteral("the last line"));
    view.resize(400, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QRect inside = view.contentsRect();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return view.viewport()->geometry().bottom() == inside.bottom(); }, 5000));
    EXPECT_EQ(view.viewport()->geometry().top(), inside.top() + 60);
    QScrollBar *bar = view.verticalScrollBar();
    const QTextBlock last = view.document()->lastBlock();
    const auto lastLineShown = [&] {
        const QRectF line = LazyDocumentLayout::of(view.document())
                                ->blockBoundingRect(last)
                                .translated(0, -bar->value());
        return line.top() >= 0 && line.bottom() <= view.viewport()->height();
    };
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor(lastLineShown, 5000));
    bar->setValue(0);
    bar->setValue(bar->maximum());
    EXPECT_TRUE(QTest::qWaitFor(lastLineShown, 5000));
}

} // namespace
