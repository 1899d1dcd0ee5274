// SPDX-License-Identifier: MIT
#include "caret.h"
#include "editors/lazydocumentlayout.h"
#include "editors/textview.h"
#include "printers.h"
#include "text/textformat.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// Lines of a few words, each one block with the pane's paragraph format; every tenth indented.
QString paragraphs(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("paragraph %1 of a few words\n").arg(i);
    return text;
}

class LazyDocumentLayoutTest : public ::testing::Test
{
protected:
    void show(const QString &text)
    {
        document.setPlainText(text);
        QTextCursor all(&document);
        all.select(QTextCursor::Document);
        all.setBlockFormat(paragraphFormat(0));
        view.attachDocument(&document);
        view.resize(400, 300);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.repaint();
    }

    QAbstractTextDocumentLayout *layout() const { return document.documentLayout(); }

    // The block's lines as they are now, without laying it out.
    static int linesOf(const QTextBlock &block) { return block.layout()->lineCount(); }

    QTextDocument document;
    TextView view;
};

TEST_F(LazyDocumentLayoutTest, OnlyTheBlocksInSightAreLaidOut)
{
    show(paragraphs(20000));
    const int blocks = document.blockCount();
    EXPECT_GT(linesOf(document.firstBlock()), 0);
    EXPECT_EQ(linesOf(document.findBlockByNumber(blocks / 2)), 0);
    EXPECT_EQ(linesOf(document.lastBlock()), 0);
    // Every block has a height already, so the scroll bar reaches the end.
    EXPECT_GT(layout()->documentSize().height(), blocks * 20.0);

    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    view.repaint();
    EXPECT_GT(linesOf(document.lastBlock()), 0);
    EXPECT_EQ(linesOf(document.findBlockByNumber(blocks / 2)), 0);
}

// A block above the view that turns out taller than estimated, once laid out, scrolls the view
// with it, so that the text in sight stays where it was.
TEST_F(LazyDocumentLayoutTest, MeasuringABlockAboveTheViewKeepsTheTextInSight)
{
    show(QStringLiteral("WWWW MMMM WWWW MMMM WWWW MMMM WWWW MMMM\n").repeated(3000));
    QScrollBar *bar = view.verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    view.repaint();
    const QTextCursor inSight = view.cursorForPosition(QPoint(5, view.viewport()->height() / 2));
    const QRect before = view.cursorRect(inSight);
    const int value = bar->value();
    const QTextBlock above = document.findBlockByNumber(inSight.blockNumber() - 20);
    ASSERT_EQ(linesOf(above), 0);
    layout()->blockBoundingRect(above);
    EXPECT_GT(bar->value(), value);
    EXPECT_EQ(view.cursorRect(inSight), before);
}

// Geometry, drawing and hits agree: a position's caret rectangle hits that position again, on
// plain, indented, wrapped and far-away blocks.
TEST_F(LazyDocumentLayoutTest, CaretRectanglesHitTheirPositions)
{
    show(paragraphs(3000) + QStringLiteral("a line long enough to be wrapped ").repeated(8));
    QTextCursor indent(document.findBlockByNumber(2));
    indent.setBlockFormat(paragraphFormat(3 * indentWidth));
    const int last = document.lastBlock().position();
    for (const int position : { 0, 5, document.findBlockByNumber(2).position() + 3,
             document.findBlockByNumber(1500).position() + 4, last + 40, last + 200 }) {
        placeCaret(view, position);
        const QRect caret = view.cursorRect();
        EXPECT_EQ(view.cursorForPosition(caret.center() + QPoint(1, 0)).position(), position)
            << position;
    }
    const QRectF plain = layout()->blockBoundingRect(document.findBlockByNumber(1));
    const QRectF indented = layout()->blockBoundingRect(document.findBlockByNumber(2));
    EXPECT_EQ(indented.top(), plain.bottom());
    EXPECT_EQ(document.findBlockByNumber(2).layout()->lineAt(0).x(),
        document.findBlockByNumber(1).layout()->lineAt(0).x() + 3 * indentWidth);
    EXPECT_GT(document.lastBlock().layout()->lineCount(), 1);
}

// An edit lays its block out anew, and the document's height follows every block's own.
TEST_F(LazyDocumentLayoutTest, AnEditedBlockIsLaidOutAnewAndTheHeightFollows)
{
    show(paragraphs(50));
    const QTextBlock first = document.firstBlock();
    const qreal height = layout()->documentSize().height();
    placeCaret(view, first.length() - 1);
    QTest::keyClicks(&view, QStringLiteral(" and more words").repeated(6));
    view.repaint();
    const QTextLine lastLine = first.layout()->lineAt(first.layout()->lineCount() - 1);
    EXPECT_GT(first.layout()->lineCount(), 1);
    EXPECT_EQ(lastLine.textStart() + lastLine.textLength(), first.length() - 1);
    EXPECT_GT(layout()->documentSize().height(), height);
    qreal sum = 2 * document.documentMargin();
    for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next())
        sum += layout()->blockBoundingRect(block).height();
    EXPECT_EQ(layout()->documentSize().height(), sum);
}

// A format over the first `length` characters of a block.
LazyDocumentLayout::OverlayFormats overlayOf(int length, const QTextCharFormat &format)
{
    return [length, format](const QTextBlock &, int, int) {
        return QList<QTextLayout::FormatRange> { { 0, length, format } };
    };
}

// Where a view's grab is of the spell-check underline's red; an empty rectangle for nowhere.
QRect redExtent(TextView &view)
{
    const QImage page = view.viewport()->grab().toImage();
    QRect extent;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (c.red() > 180 && c.green() < 90 && c.blue() < 90)
                extent |= QRect(x, y, 1, 1);
        }
    }
    return extent;
}

TEST_F(LazyDocumentLayoutTest, OverlaysOfEachLayerAreDrawnTogether)
{
    show(paragraphs(3));
    auto *lazy = LazyDocumentLayout::of(&document);
    QTextCharFormat link;
    link.setFontUnderline(true);
    QTextCharFormat spelling;
    spelling.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    lazy->setOverlayFormats(overlayOf(4, link));
    lazy->setOverlayFormats(overlayOf(9, spelling), LazyDocumentLayout::OverlayLayer::Spelling);
    lazy->setOverlayFormats(overlayOf(2, link));
    QList<int> lengths;
    for (const QTextLayout::FormatRange &range : lazy->overlayFormatsOf(document.firstBlock()))
        lengths.append(range.length);
    EXPECT_EQ(lengths, (QList<int> { 2, 9 }));
}

TEST_F(LazyDocumentLayoutTest, AnUnderlineOverlayIsDrawnUnderItsCharacters)
{
    show(QStringLiteral("paragraph one"));
    EXPECT_TRUE(redExtent(view).isNull());
    QTextCharFormat spelling;
    spelling.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    spelling.setUnderlineColor(Qt::red);
    LazyDocumentLayout::of(&document)->setOverlayFormats(
        overlayOf(9, spelling), LazyDocumentLayout::OverlayLayer::Spelling);
    const QRect red = redExtent(view);
    QTextCursor end(&document);
    end.setPosition(9);
    const QRect start = view.cursorRect(QTextCursor(&document));
    ASSERT_FALSE(red.isNull());
    EXPECT_GE(red.left(), start.left() - 1);
    EXPECT_LE(red.right(), view.cursorRect(end).right() + 1);
    EXPECT_GT(red.top(), start.center().y());
}

struct MetricsCase
{
    const char *name;
    void (*apply)(QTextDocument &);
    bool laidOutAgain;
};

class RelayoutTest : public LazyDocumentLayoutTest,
                     public ::testing::WithParamInterface<MetricsCase>
{};

// The document tells of a new page size, font or option as a change of all its text; only a
// real change of what the layout depends on has the blocks laid out again.
TEST_P(RelayoutTest, BlocksAreLaidOutAgainOnlyWhenTheirMetricsChange)
{
    show("a line with\ttabs");
    // Hidden, the view paints nothing that would lay the block out again.
    view.hide();
    const QTextBlock block = document.firstBlock();
    layout()->blockBoundingRect(block);
    GetParam().apply(document);
    QCoreApplication::processEvents();
    EXPECT_EQ(linesOf(block) == 0, GetParam().laidOutAgain);
}

INSTANTIATE_TEST_SUITE_P(Changes, RelayoutTest,
    ::testing::Values(MetricsCase { "TheSamePageSize",
                          [](QTextDocument &d) { d.setPageSize(d.pageSize()); }, false },
        MetricsCase { "ANarrowerPageAndBack",
            [](QTextDocument &d) {
                const QSizeF size = d.pageSize();
                d.setPageSize(size - QSizeF(50, 0));
                d.setPageSize(size);
            },
            false },
        MetricsCase { "ANarrowerPage",
            [](QTextDocument &d) { d.setPageSize(d.pageSize() - QSizeF(50, 0)); }, true },
        MetricsCase { "ALargerFont",
            [](QTextDocument &d) {
                QFont font = d.defaultFont();
                font.setPointSizeF(font.pointSizeF() * 2);
                d.setDefaultFont(font);
            },
            true },
        MetricsCase { "OtherTabStops",
            [](QTextDocument &d) {
                QTextOption option = d.defaultTextOption();
                option.setTabStopDistance(option.tabStopDistance() + 10);
                d.setDefaultTextOption(option);
            },
            true },
        MetricsCase { "AWiderMargin",
            [](QTextDocument &d) { d.setDocumentMargin(d.documentMargin() + 4); }, true }),
    caseName);

// However deep a line is indented, it keeps room for its text within the page.
TEST_F(LazyDocumentLayoutTest, ADeepIndentKeepsTheTextOnThePage)
{
    show("deep\nplain");
    QTextCursor(document.firstBlock()).setBlockFormat(paragraphFormat(maxLevel * indentWidth));
    const QTextBlock deep = document.firstBlock();
    layout()->blockBoundingRect(deep);
    const QTextLine line = deep.layout()->lineAt(0);
    EXPECT_LT(line.x() + line.naturalTextWidth(), layout()->documentSize().width());
    EXPECT_EQ(deep.layout()->lineCount(), 1);
}

// A right-to-left line ends at the page's right edge, as in Qt's own layout; a left-to-right one
// starts at its left.
TEST_F(LazyDocumentLayoutTest, ARightToLeftLineIsAlignedToTheRight)
{
    show(QStringLiteral("שלום עולם hello עולם\nplain"));
    const QTextBlock hebrew = document.firstBlock();
    const QTextBlock plain = hebrew.next();
    layout()->blockBoundingRect(hebrew);
    layout()->blockBoundingRect(plain);
    const QTextLine rtl = hebrew.layout()->lineAt(0);
    const QTextLine ltr = plain.layout()->lineAt(0);
    EXPECT_NEAR(rtl.naturalTextRect().right(), rtl.x() + rtl.width(), 1.0);
    EXPECT_NEAR(ltr.naturalTextRect().left(), ltr.x(), 1.0);
    EXPECT_GT(rtl.naturalTextRect().left(), ltr.naturalTextRect().left() + 1.0);
}

// A narrower page that leaves every block as high as it was still makes the document narrower:
// the view drops a horizontal scroll bar it would otherwise keep below the text.
TEST_F(LazyDocumentLayoutTest, ANewPageWidthIsToldWhenNoHeightChanges)
{
    show(QStringLiteral("short\n").repeated(50));
    QSignalSpy sized(layout(), &QAbstractTextDocumentLayout::documentSizeChanged);
    const qreal height = layout()->documentSize().height();
    view.resize(300, 300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sized.count() > 0; }, 5000));
    EXPECT_EQ(layout()->documentSize().width(), view.viewport()->width());
    EXPECT_EQ(layout()->documentSize().height(), height);
    EXPECT_FALSE(view.horizontalScrollBar()->isVisible());
}

// A zoom makes the indents and the space between blocks as much larger as it makes the font.
TEST_F(LazyDocumentLayoutTest, AScaleGrowsIndentsAndSpacing)
{
    show("plain\nindented\nlast");
    QTextCursor(document.findBlockByNumber(1)).setBlockFormat(paragraphFormat(2 * indentWidth));
    const auto expectGeometry = [this](qreal scale) {
        const QTextBlock indented = document.findBlockByNumber(1);
        const QRectF first = layout()->blockBoundingRect(document.firstBlock());
        layout()->blockBoundingRect(indented);
        const qreal lineHeight = document.firstBlock().layout()->lineAt(0).height();
        EXPECT_EQ(
            indented.layout()->lineAt(0).x() - document.documentMargin(), 2 * indentWidth * scale);
        // Heights are kept in whole pixels.
        EXPECT_NEAR(first.height() - lineHeight, paragraphSpacing * scale, 1.0);
    };
    expectGeometry(1.0);
    auto *lazy = LazyDocumentLayout::of(&document);
    lazy->setScale(2.0);
    expectGeometry(2.0);
    lazy->setScale(1.0);
    expectGeometry(1.0);
}

} // namespace
