// SPDX-License-Identifier: MIT
// The panes' layout against Qt's own: the same text in a pane and in a QTextEdit that lays its
// document out with Qt's document layout, at the same font, page, inset and size. Caret
// rectangles, scroll positions and the geometry given to assistive technology must agree within
// a pixel or two, in texts whose heights the pane can only estimate badly until it lays them out.
#include "editors/clipview.h"
#include "editors/textview.h"
#include "text/textformat.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <set>

namespace {

// How far the pane may be from Qt's layout, in pixels.
constexpr int tolerance = 2;

/// A text with a name for the test's output.
struct Sample
{
    const char *name;
    QString text;
};

void PrintTo(const Sample &sample, std::ostream *out)
{
    *out << sample.name;
}

// `count` copies of `line`, and a short last line.
QString linesOf(const QString &line, int count)
{
    return (line + u'\n').repeated(count) + QStringLiteral("THE END");
}

QString longAndShort(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text
            += i % 3 ? QStringLiteral("W%1\n").arg(i) : QStringLiteral("MW@ ").repeated(40) + u'\n';
    return text + QStringLiteral("THE END");
}

const Sample samples[] = {
    { "capitals", linesOf(QStringLiteral("WWWW MMMM ").repeated(20), 200) },
    { "CJK",
        linesOf(QString::fromUtf16(u"日本語の文章は平均の文字より幅が広い。").repeated(8), 200) },
    { "long and short", longAndShort(300) },
};

/// A QTextEdit with the pane's inset, laying out with Qt's own document layout.
class QtEdit : public QTextEdit
{
public:
    QtEdit() { setViewportMargins(clipViewMargins()); }
};

void fill(QTextDocument &document, const QString &text)
{
    document.setDefaultFont(paneFont());
    document.setPlainText(text);
    QTextCursor all(&document);
    all.select(QTextCursor::Document);
    all.setBlockFormat(paragraphFormat(0));
}

/// What a user does to both views.
struct Move
{
    const char *name;
    std::function<void(QTextEdit &)> apply;
    // Whether the move takes the caret along; one that does not takes the view to the end.
    bool followsCaret = true;
};

void press(QTextEdit &view, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(&view, key, modifiers);
}

void dragToTheBottom(QTextEdit &view)
{
    QScrollBar *bar = view.verticalScrollBar();
    bar->setSliderDown(true);
    bar->setSliderPosition(bar->maximum());
    bar->setSliderDown(false);
}

const Move moves[] = {
    { "drag to the bottom", dragToTheBottom, false },
    { "Ctrl+End", [](QTextEdit &v) { press(v, Qt::Key_End, Qt::ControlModifier); } },
    { "PageUp", [](QTextEdit &v) { press(v, Qt::Key_PageUp); } },
    { "PageUp again", [](QTextEdit &v) { press(v, Qt::Key_PageUp); } },
    { "Up", [](QTextEdit &v) { press(v, Qt::Key_Up); } },
    { "PageDown", [](QTextEdit &v) { press(v, Qt::Key_PageDown); } },
    { "Ctrl+Home", [](QTextEdit &v) { press(v, Qt::Key_Home, Qt::ControlModifier); } },
    { "PageDown from the top", [](QTextEdit &v) { press(v, Qt::Key_PageDown); } },
    { "PageDown again", [](QTextEdit &v) { press(v, Qt::Key_PageDown); } },
    { "End", [](QTextEdit &v) { press(v, Qt::Key_End); } },
    { "Ctrl+Home then paste",
        [](QTextEdit &v) {
            press(v, Qt::Key_Home, Qt::ControlModifier);
            press(v, Qt::Key_V, Qt::ControlModifier);
        } },
};

/// A pane and a QTextEdit showing the same text.
class TwoViews : public ::testing::Test
{
protected:
    void show(const QString &text, int width = 400)
    {
        fill(paneDocument, text);
        fill(qtDocument, text);
        pane.attachDocument(&paneDocument);
        qt.setDocument(&qtDocument);
        for (QTextEdit *view : views()) {
            view->resize(width, 300);
            view->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
        }
        settle();
    }

    std::array<QTextEdit *, 2> views() { return { &pane, &qt }; }

    // Lets both views finish what a move began: the events it posted and a paint.
    void settle()
    {
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::processEvents();
            for (QTextEdit *view : views())
                view->viewport()->repaint();
        }
    }

    // The caret rectangle of a position, in the view's viewport.
    static QRect caretInView(QTextEdit &view, int position)
    {
        QTextCursor cursor(view.document());
        cursor.setPosition(position);
        return view.cursorRect(cursor);
    }

    // The caret rectangle of a position, in the coordinates of the whole text.
    static QRect caretAt(QTextEdit &view, int position)
    {
        return caretInView(view, position)
            .translated(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value());
    }

    // A character's rectangle as assistive technology gets it, from the view's top left.
    static QRect accessibleRect(QTextEdit &view, int position)
    {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&view);
        const QRect rect = accessible->textInterface()->characterRect(position);
        return rect.translated(-view.viewport()->mapToGlobal(QPoint(0, 0)));
    }

    // The text attributes that assistive technology gets for a character. Qt before 6.8 does not
    // tell whether a character is struck through.
    static std::string attributesAt(QTextEdit &view, int position)
    {
        int start = 0;
        int end = 0;
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&view);
        return accessible->textInterface()
            ->attributes(position, &start, &end)
            .remove(QStringLiteral("text-line-through-type:none;"))
            .append(QStringLiteral(" from %1 to %2").arg(start).arg(end))
            .toStdString();
    }

    static void expectNear(const QRect &paneRect, const QRect &qtRect, const char *what)
    {
        EXPECT_NEAR(paneRect.top(), qtRect.top(), tolerance) << what;
        EXPECT_NEAR(paneRect.left(), qtRect.left(), tolerance) << what;
        EXPECT_NEAR(paneRect.height(), qtRect.height(), tolerance) << what;
    }

    QTextDocument paneDocument;
    QTextDocument qtDocument;
    TextView pane;
    QtEdit qt;
};

class LayoutAgainstQtTest : public TwoViews, public ::testing::WithParamInterface<Sample>
{
protected:
    void SetUp() override { show(GetParam().text); }

    // Where a move leaves the text the user moved to: the caret, or the end of the text.
    static QRect watched(QTextEdit &view, const Move &move)
    {
        if (move.followsCaret)
            return view.cursorRect();
        QTextCursor end(view.document());
        end.movePosition(QTextCursor::End);
        return view.cursorRect(end);
    }
};

// After each move the caret is in sight, where Qt's layout puts it, so both views show the same
// text at the same height; a drag to the bottom shows the last line whole.
TEST_P(LayoutAgainstQtTest, MovesEndWhereQtsLayoutEnds)
{
    QApplication::clipboard()->setText(GetParam().text);
    for (const Move &move : moves) {
        for (QTextEdit *view : views())
            move.apply(*view);
        settle();
        const QRect rect = watched(pane, move);
        EXPECT_TRUE(pane.viewport()->rect().contains(rect)) << move.name << " at " << rect.top();
        expectNear(rect, watched(qt, move), move.name);
    }
}

// Assistive technology gets each character where it is drawn: on the lines in sight after
// Ctrl+End and PageUp, and at the end, now a page below the view.
TEST_P(LayoutAgainstQtTest, AccessibleCharactersAreWhereQtsLayoutPutsThem)
{
    for (const Qt::Key key : { Qt::Key_End, Qt::Key_PageUp }) {
        for (QTextEdit *view : views())
            press(*view, key, key == Qt::Key_End ? Qt::ControlModifier : Qt::NoModifier);
        settle();
    }
    const int end = paneDocument.characterCount() - 2;
    QList<int> positions = { end, end - 3 };
    for (const int y : { 5, pane.viewport()->height() / 3, pane.viewport()->height() * 2 / 3 }) {
        const int hit = pane.cursorForPosition(QPoint(30, y)).position();
        positions << hit << hit + 1;
    }
    for (const int position : positions) {
        const std::string what = "position " + std::to_string(position);
        expectNear(accessibleRect(pane, position), accessibleRect(qt, position), what.c_str());
    }
}

// A character out of sight, in a block never drawn or drawn before the heights above it were
// measured, is told where the pane would draw it: as far from its caret as in Qt's layout, with
// Qt's width, height and attributes.
TEST_P(LayoutAgainstQtTest, AccessibleCharactersOutOfSightAreWhereThePaneHasThem)
{
    for (const Qt::Key key : { Qt::Key_End, Qt::Key_Home }) {
        for (QTextEdit *view : views())
            press(*view, key, Qt::ControlModifier);
        settle();
    }
    for (QTextEdit *view : views())
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 2);
    settle();
    const int end = paneDocument.characterCount() - 2;
    for (const int position : { end, end - 3, end / 4, end * 3 / 4 }) {
        const std::string what = "position " + std::to_string(position);
        const QRect paneRect = accessibleRect(pane, position);
        const QRect qtRect = accessibleRect(qt, position);
        ASSERT_FALSE(paneRect.isEmpty()) << what;
        EXPECT_NEAR(paneRect.left(), qtRect.left(), tolerance) << what;
        EXPECT_NEAR(paneRect.width(), qtRect.width(), tolerance) << what;
        EXPECT_NEAR(paneRect.height(), qtRect.height(), tolerance) << what;
        const int qtAboveCaret = qtRect.top() - caretInView(qt, position).top();
        EXPECT_NEAR(paneRect.top() - caretInView(pane, position).top(), qtAboveCaret, tolerance)
            << what;
        EXPECT_EQ(attributesAt(pane, position), attributesAt(qt, position)) << what;
    }
}

// Assistive technology reads the same text, by character, word, sentence, line and paragraph,
// as from Qt's own text edit, in sight and out of it; a character is found at its rectangle.
TEST_P(LayoutAgainstQtTest, AccessibleTextIsReadAsFromQtsTextEdit)
{
    for (QTextEdit *view : views())
        press(*view, Qt::Key_End, Qt::ControlModifier);
    settle();
    using Reader = QString (QAccessibleTextInterface::*)(
        int, QAccessible::TextBoundaryType, int *, int *) const;
    const auto read
        = [](QTextEdit &view, Reader reader, int position, QAccessible::TextBoundaryType boundary) {
              int start = 0;
              int end = 0;
              QAccessibleTextInterface *text
                  = QAccessible::queryAccessibleInterface(&view)->textInterface();
              const QString got = (text->*reader)(position, boundary, &start, &end);
              return QStringLiteral("%1 to %2: %3").arg(start).arg(end).arg(got).toStdString();
          };
    const int end = paneDocument.characterCount() - 2;
    for (const int position : { end, end - 3, end / 2, 5 }) {
        for (const auto boundary :
            { QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
                QAccessible::LineBoundary, QAccessible::ParagraphBoundary }) {
            for (const Reader reader : { &QAccessibleTextInterface::textBeforeOffset,
                     &QAccessibleTextInterface::textAtOffset,
                     &QAccessibleTextInterface::textAfterOffset }) {
                EXPECT_EQ(
                    read(pane, reader, position, boundary), read(qt, reader, position, boundary))
                    << "position " << position << ", boundary " << boundary;
            }
        }
    }
    QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(&pane)->textInterface();
    EXPECT_EQ(text->characterCount(), end + 1);
    EXPECT_EQ(text->offsetAtPoint(text->characterRect(end - 3).center()), end - 3);
}

INSTANTIATE_TEST_SUITE_P(, LayoutAgainstQtTest, ::testing::ValuesIn(samples));

// Where each line of the first block starts.
QList<int> lineStarts(QTextDocument &document)
{
    const QTextBlock block = document.firstBlock();
    document.documentLayout()->blockBoundingRect(block);
    QList<int> starts;
    for (int i = 0; i < block.layout()->lineCount(); ++i)
        starts.append(block.layout()->lineAt(i).textStart());
    return starts;
}

// A line far longer than the page breaks where Qt's layout breaks it: a word longer than a line
// anywhere, other words at their ends.
TEST_F(TwoViews, ALongLineBreaksWhereQtsLayoutBreaksIt)
{
    const QString words = QStringLiteral("some words, then more of them ").repeated(40);
    const struct
    {
        const char *name;
        QString text;
    } texts[] = {
        { "one long word", QString(20000, u'a') },
        { "words around a long word", words + QString(20000, u'b') + words },
        { "narrow letters in a long word", QStringLiteral("il").repeated(10000) + words },
        { "CJK", QString::fromUtf16(u"日本語の文章は幅が広い。").repeated(2000) },
    };
    for (const auto &t : texts) {
        show(t.text);
        const QList<int> starts = lineStarts(paneDocument);
        EXPECT_GT(starts.size(), 10) << t.name;
        EXPECT_EQ(starts, lineStarts(qtDocument)) << t.name;
    }
}

/// A line shown at a window width.
struct Line
{
    const char *name;
    QString text;
    int width;
};

void PrintTo(const Line &line, std::ostream *out)
{
    *out << line.name;
}

const Line lines[] = {
    { "letters and digits, narrow", QStringLiteral("abcdefghijklmnopqrstuvwxyz 0123456789"), 110 },
    { "capitals, narrow", QStringLiteral("WWWWWWWWWWWW MMMMMMMM"), 110 },
    { "CJK, narrow", QString::fromUtf16(u"日本語の文章は幅が広い"), 110 },
    { "a word longer than the line", QString(300, u'a'), 400 },
    { "Hebrew with a Latin word", QString::fromUtf16(u"שלום עולם hello עולם"), 400 },
    { "Hebrew, narrow", QString::fromUtf16(u"שלום עולם hello עולם"), 110 },
    { "Arabic", QString::fromUtf16(u"مرحبا بالعالم، هذا نص طويل بعض الشيء"), 400 },
};

class LineAgainstQtTest : public TwoViews, public ::testing::WithParamInterface<Line>
{
protected:
    void SetUp() override { show(GetParam().text, GetParam().width); }

    // The positions that a click somewhere on the page reaches.
    static std::set<int> reachable(QTextDocument &document)
    {
        const QAbstractTextDocumentLayout *layout = document.documentLayout();
        const QSizeF size = layout->documentSize();
        std::set<int> positions;
        for (qreal y = 0; y < size.height(); y += 2) {
            for (qreal x = 0; x < size.width(); ++x)
                positions.insert(layout->hitTest(QPointF(x, y), Qt::FuzzyHit));
        }
        return positions;
    }
};

// Every character of the line is where Qt's layout puts it, within the page, and a click on the
// page reaches every position that it reaches in Qt's layout, which are all of them: at any
// width the line wraps within the page, and a right-to-left one keeps to the right.
TEST_P(LineAgainstQtTest, EveryCharacterIsWhereQtsLayoutPutsItAndCanBeHit)
{
    const int width = pane.viewport()->width();
    for (int position = 0; position < paneDocument.characterCount() - 1; ++position) {
        const std::string what = "position " + std::to_string(position);
        const QRect caret = caretAt(pane, position);
        expectNear(caret, caretAt(qt, position), what.c_str());
        EXPECT_GE(caret.left(), 0) << what;
        EXPECT_LE(caret.right(), width) << what;
    }
    EXPECT_EQ(reachable(paneDocument), reachable(qtDocument));
    EXPECT_EQ(reachable(paneDocument).size(), paneDocument.characterCount());
}

INSTANTIATE_TEST_SUITE_P(, LineAgainstQtTest, ::testing::ValuesIn(lines));

} // namespace
