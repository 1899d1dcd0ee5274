// SPDX-License-Identifier: MIT
#include "lazydocumentlayout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextFrame>

#include <cmath>

namespace {

// The line count the document gives a block it has just made.
constexpr int unmeasured = 1;

// However deep a block is indented, its lines keep room for this many average characters, as
// far as the page has room for them.
constexpr qreal minimumColumns = 8;

// A block at least this long keeps its shaped text after layout: asking where a position is,
// or drawing, would otherwise shape the whole block again each time.
constexpr int keptShapingLength = 16 * 1024;

// A block at least this long has each line checked for a word longer than the line. Qt's word
// wrapping, before it breaks such a word anywhere, looks for its end, which takes a time that
// grows with the square of the word's length; a shorter block takes a few milliseconds at most.
constexpr int checkedWordLength = 16 * 1024;

// The height of all blocks together stays below this many pixels, and below this many units of
// the document's line counts; a taller document keeps its heights in units of several pixels.
constexpr qint64 heightLimit = INT_MAX / 4;

// The blocks whose backgrounds are kept, at most: more than several pages of short lines.
constexpr qsizetype keptUnderlayBlocks = 1024;

// The page width when the document has none: lines are not wrapped.
constexpr qreal unwrappedWidth = qreal(INT_MAX) / 4;

// Whether a line may break before one of the characters of `text` from `from` up to `to`.
bool breaksBetween(const QString &text, int from, int to)
{
    to = qMin(to, int(text.size()));
    if (to - from < 2)
        return false;
    // A line may break after a space; most lines have one near their start.
    for (int i = from; i + 1 < to; ++i) {
        if (text[i].isSpace())
            return true;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text.constData() + from, to - from);
    const qsizetype next = finder.toNextBoundary();
    return next > 0 && next < to - from;
}

// Lays out a line of `text` that starts in a word longer than `window` characters, breaking it
// anywhere at once: the line is the one word wrapping gives, as the word fills it. Gives false,
// with the line to be laid out still, for a line that does not start in such a word.
bool layOutInLongWord(
    const QString &text, QTextLayout *layout, QTextLine &line, qreal width, int window)
{
    const int start = line.textStart();
    if (breaksBetween(text, start, start + window))
        return false;
    const QTextOption option = layout->textOption();
    QTextOption anywhere = option;
    anywhere.setWrapMode(QTextOption::WrapAnywhere);
    layout->setTextOption(anywhere);
    line.setLineWidth(width);
    layout->setTextOption(option);
    const int end = start + line.textLength();
    return end <= start + window || !breaksBetween(text, start, end);
}

} // namespace

LazyDocumentLayout::LazyDocumentLayout(QTextDocument *document)
    : QAbstractTextDocumentLayout(document)
{}

LazyDocumentLayout *LazyDocumentLayout::of(QTextDocument *document)
{
    auto *layout = document->findChild<LazyDocumentLayout *>(QString(), Qt::FindDirectChildrenOnly);
    if (!layout) {
        layout = new LazyDocumentLayout(document);
        document->setDocumentLayout(layout);
    }
    return layout;
}

void LazyDocumentLayout::setOverlayFormats(const OverlayFormats &formats, OverlayLayer layer)
{
    m_overlayFormats[size_t(layer)] = formats;
    emit update();
}

void LazyDocumentLayout::setScale(qreal scale)
{
    m_scale = scale;
    scheduleRemeasure();
}

void LazyDocumentLayout::setUnderlayFormats(const OverlayFormats &formats)
{
    m_underlayFormats = formats;
    m_underlays.clear();
    emit update();
}

QList<QTextLayout::FormatRange> LazyDocumentLayout::overlayFormatsOf(
    const QTextBlock &block, int from, int to) const
{
    QList<QTextLayout::FormatRange> formats;
    for (const OverlayFormats &layer : m_overlayFormats) {
        if (layer && from < to)
            formats += layer(block, from, to);
    }
    return formats;
}

// A change of the page width or the font comes several times over while a view is set up, and
// each would measure every block: they are measured once, when next needed, and only if the
// metrics differ then from those they were measured with.
void LazyDocumentLayout::documentChanged(int position, int charsRemoved, int charsAdded)
{
    if (currentMetrics() != m_metrics || !unitFits())
        scheduleRemeasure();
    // The document tells of a change of its page size, font or options as a change of all its
    // text, which no edit can be: an edit that adds all characters leaves the last one.
    if (position == 0 && charsRemoved == 0 && charsAdded == document()->characterCount())
        return;
    const QTextBlock first = document()->findBlock(position);
    const QTextBlock last = document()->findBlock(position + charsAdded);
    // A block that was there before keeps its height until the next look at it lays it out and
    // measures it anew.
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        block.clearLayout();
        if (block.lineCount() == unmeasured)
            estimate(block);
        if (block == last)
            break;
    }
    heightsChanged(first, false, last);
}

void LazyDocumentLayout::scheduleRemeasure()
{
    if (!std::exchange(m_remeasure, true))
        QMetaObject::invokeMethod(this, &LazyDocumentLayout::remeasure, Qt::QueuedConnection);
}

void LazyDocumentLayout::remeasure()
{
    if (!std::exchange(m_remeasure, false))
        return;
    const Metrics metrics = currentMetrics();
    if (metrics == m_metrics && unitFits())
        return;
    const qreal widthBefore = documentSize().width();
    m_metrics = metrics;
    m_unit = unitFor(document());
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
        block.clearLayout();
        estimate(block);
    }
    heightsChanged(document()->firstBlock(), documentSize().width() != widthBefore);
}

// While drawing, the change of size is told after the paint, as it may scroll the view; the
// paint itself goes on below the block. A new page width is a new size even where it leaves
// every height as it was: the view's scroll bars follow it. Where only the blocks up to `last`
// changed and the heights hold, what lies below did not move and is not painted again; should
// laying them out change a height, the paint tells of it.
void LazyDocumentLayout::heightsChanged(
    const QTextBlock &from, bool widthChanged, const QTextBlock &last)
{
    const int heightBefore = std::exchange(m_height, document()->lineCount());
    if (m_drawing) {
        m_sizeChangePending = true;
        return;
    }
    const bool below = !last.isValid() || m_height != heightBefore;
    const qreal height = below ? unwrappedWidth : top(last.next()) - top(from);
    emit update(QRectF(0, top(from), unwrappedWidth, height));
    if (widthChanged || m_height != heightBefore)
        emit documentSizeChanged(documentSize());
}

bool LazyDocumentLayout::Metrics::operator==(const Metrics &other) const
{
    const auto key = [](const Metrics &metrics) {
        const QTextOption &option = metrics.option;
        return std::tuple(metrics.pageWidth, metrics.margin, metrics.font, metrics.lineHeight,
            metrics.averageCharWidth, metrics.scale, option.alignment(), option.wrapMode(),
            option.flags(), option.tabStopDistance(), option.tabs(), option.textDirection(),
            option.useDesignMetrics());
    };
    return key(*this) == key(other);
}

LazyDocumentLayout::Metrics LazyDocumentLayout::currentMetrics() const
{
    const QFont font = document()->defaultFont();
    const QFontMetricsF fontMetrics(font, paintDevice());
    const qreal pageWidth = document()->pageSize().width();
    return { pageWidth > 0 ? pageWidth : unwrappedWidth, document()->documentMargin(), font,
        document()->defaultTextOption(), fontMetrics.lineSpacing(), fontMetrics.averageCharWidth(),
        m_scale };
}

void LazyDocumentLayout::estimate(const QTextBlock &block) const
{
    const qreal width = qMax(textWidth(block), m_metrics.averageCharWidth);
    const qreal lines = std::ceil((block.length() - 1) * m_metrics.averageCharWidth / width);
    const qreal height
        = spacingAbove(block) + qMax(lines, 1.0) * m_metrics.lineHeight + spacingBelow(block);
    const int lineCount = stored(height);
    // Setting a line count updates the document's block tree even when it stays the same.
    if (block.lineCount() != lineCount)
        const_cast<QTextBlock &>(block).setLineCount(lineCount);
}

int LazyDocumentLayout::stored(qreal height) const
{
    return qBound(unmeasured + 1, int(std::ceil(height / m_unit)), INT_MAX / 64);
}

// Pixels per unit of the line counts: enough that a generous guess at the height of every block
// together stays within the limit.
int LazyDocumentLayout::unitFor(const QTextDocument *document) const
{
    const qreal width = qMax(m_metrics.pageWidth, minimumColumns * m_metrics.averageCharWidth);
    const qreal lines
        = document->characterCount() * m_metrics.averageCharWidth / width + document->blockCount();
    const qreal guess = lines * 2 * (m_metrics.lineHeight + 1);
    return qMax(1, int(std::ceil(guess / heightLimit)));
}

// The unit holds while the document's height fits in the sums, and while it does not make the
// heights of a document that shrank much coarser than they need be.
bool LazyDocumentLayout::unitFits() const
{
    const int unit = unitFor(document());
    return unit <= m_unit && 2 * unit >= m_unit;
}

// A block's layout also carries the block's top, as Qt's own document layout leaves it, for
// those that read a position straight from the layout, such as assistive technology; it is set
// again at each look, as the heights above may have changed since.
void LazyDocumentLayout::ensureLaidOut(const QTextBlock &block) const
{
    if (!block.isValid())
        return;
    if (block.layout()->lineCount() == 0)
        layOut(block);
    block.layout()->setPosition(QPointF(0, top(block)));
}

bool LazyDocumentLayout::layOut(const QTextBlock &block) const
{
    m_underlays.remove(block.fragmentIndex());
    QTextLayout *layout = block.layout();
    layout->setPosition(QPointF(0, top(block)));
    layout->setTextOption(textOption(block));
    layout->setCacheEnabled(block.length() >= keptShapingLength);
    const qreal x = document()->documentMargin() + indentOf(block);
    const qreal width = textWidth(block);
    const int window = longWordWindow(block, width);
    const QString text = window > 0 ? block.text() : QString();
    qreal y = spacingAbove(block);
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLeadingIncluded(true);
        if (window == 0 || !layOutInLongWord(text, layout, line, width, window))
            line.setLineWidth(width);
        line.setPosition(QPointF(x, y));
        y += line.height();
    }
    layout->endLayout();
    const int height = stored(y + spacingBelow(block));
    const int before = block.lineCount();
    if (height == before)
        return false;
    const_cast<QTextBlock &>(block).setLineCount(height);
    tellMeasured(block, before);
    return true;
}

bool LazyDocumentLayout::layOutRange(qreal top, qreal bottom)
{
    ensureMeasured();
    bool changed = false;
    QTextBlock block = blockAt(top);
    for (; block.isValid() && this->top(block) < bottom; block = block.next()) {
        if (block.layout()->lineCount() == 0)
            changed = layOut(block) || changed;
    }
    return changed;
}

// How many characters make a word longer than a line of the block, which its lines are checked
// for; 0 when they are not.
int LazyDocumentLayout::longWordWindow(const QTextBlock &block, qreal width) const
{
    if (block.length() < checkedWordLength
        || document()->defaultTextOption().wrapMode() != QTextOption::WrapAtWordBoundaryOrAnywhere)
        return 0;
    return 2 + int(2 * width / m_metrics.averageCharWidth);
}

// Each block runs in the direction its text gives it, and a right-to-left one is aligned to the
// right, as Qt's own document layout does.
QTextOption LazyDocumentLayout::textOption(const QTextBlock &block) const
{
    QTextOption option = document()->defaultTextOption();
    const Qt::LayoutDirection direction = block.textDirection();
    option.setTextDirection(direction);
    option.setAlignment(QStyle::visualAlignment(direction, option.alignment()));
    return option;
}

qreal LazyDocumentLayout::spacingAbove(const QTextBlock &block) const
{
    return block.blockFormat().topMargin() * m_metrics.scale;
}

// As in Qt's own layout, the last block has no space below it.
qreal LazyDocumentLayout::spacingBelow(const QTextBlock &block) const
{
    return block.next().isValid() ? block.blockFormat().bottomMargin() * m_metrics.scale : 0;
}

qreal LazyDocumentLayout::indentOf(const QTextBlock &block) const
{
    const qreal room = m_metrics.pageWidth - 2 * document()->documentMargin()
        - minimumColumns * m_metrics.averageCharWidth;
    return qBound(0.0, block.blockFormat().leftMargin() * m_metrics.scale, qMax(room, 0.0));
}

qreal LazyDocumentLayout::textWidth(const QTextBlock &block) const
{
    const qreal width = m_metrics.pageWidth - 2 * document()->documentMargin() - indentOf(block)
        - block.blockFormat().rightMargin() * m_metrics.scale;
    // On a page too narrow for a character, each line still holds one, as in Qt's own layout.
    return qMax(width, 0.0);
}

qreal LazyDocumentLayout::top(const QTextBlock &block) const
{
    if (!block.isValid())
        return document()->documentMargin() + qreal(m_height) * m_unit;
    return document()->documentMargin() + qreal(block.firstLineNumber()) * m_unit;
}

QTextBlock LazyDocumentLayout::blockAt(qreal y) const
{
    const qreal inside
        = qBound(0.0, (y - document()->documentMargin()) / m_unit, qreal(m_height - 1));
    const QTextBlock block = document()->findBlockByLineNumber(int(inside));
    return block.isValid() ? block : document()->lastBlock();
}

// Tells of a block that laying out changed from `before` units high: the view moves what lies
// below it, and keeps in sight what it shows.
void LazyDocumentLayout::tellMeasured(const QTextBlock &block, int before) const
{
    auto *self = const_cast<LazyDocumentLayout *>(this);
    self->heightsChanged(block);
    emit self->blockHeightMeasured(
        top(block), qreal(before) * m_unit, qreal(block.lineCount()) * m_unit);
}

// Blocks are measured before their geometry is given.
void LazyDocumentLayout::ensureMeasured() const
{
    const_cast<LazyDocumentLayout *>(this)->remeasure();
}

void LazyDocumentLayout::draw(QPainter *painter, const PaintContext &context)
{
    m_drawing = true;
    ensureMeasured();
    const QRectF clip = context.clip.isValid() ? context.clip : frameBoundingRect(nullptr);
    QTextBlock block = blockAt(clip.top());
    for (; block.isValid() && top(block) < clip.bottom(); block = block.next()) {
        ensureLaidOut(block);
        drawBlock(painter, context, block);
    }
    m_drawing = false;
    // What lies below the painted area moved with the heights: it is painted again, and only it,
    // since a repaint of the whole view after every paint that measured a block never settles on
    // some platforms.
    if (std::exchange(m_sizeChangePending, false)) {
        const qreal bottom = clip.bottom();
        QMetaObject::invokeMethod(
            this,
            [this, bottom] {
                emit update(QRectF(0, bottom, unwrappedWidth, unwrappedWidth));
                emit documentSizeChanged(documentSize());
            },
            Qt::QueuedConnection);
    }
}

void LazyDocumentLayout::drawBlock(
    QPainter *painter, const PaintContext &context, const QTextBlock &block) const
{
    QTextLayout *layout = block.layout();
    const QPointF offset = layout->position();
    const auto [from, to] = shownCharacters(block, context.clip.translated(-offset));
    fillUnderlays(painter, block, from, to);
    painter->setPen(context.palette.color(QPalette::Text));
    // Overlays go with the drawing, not the layout: formats given to a block's layout count as a
    // change of the block, which the next edit would tell of as its own.
    QList<QTextLayout::FormatRange> formats;
    QList<QTextLayout::FormatRange> underlines;
    for (const QTextLayout::FormatRange &range : overlayFormatsOf(block, from, to))
        (OverlayUnderlines::underlinesOnly(range.format) ? underlines : formats).append(range);
    layout->draw(painter, QPointF(), formats + selectionsIn(context, block), context.clip);
    m_underlines.draw(painter, *layout, document()->defaultFont(), underlines, context.clip);
    const int start = block.position();
    const int cursor = context.cursorPosition;
    const bool preedit = cursor < -1 && !layout->preeditAreaText().isEmpty();
    if ((cursor >= start && cursor < start + block.length()) || preedit) {
        const int inBlock = preedit ? layout->preeditAreaPosition() - (cursor + 2) : cursor - start;
        layout->drawCursor(painter, QPointF(), inBlock, cursorWidth());
    }
}

// The characters of the lines in sight, from one up to another: only their overlays are drawn, as
// drawing goes over the lines once for each range given.
std::pair<int, int> LazyDocumentLayout::shownCharacters(
    const QTextBlock &block, const QRectF &clip) const
{
    const QTextLayout *layout = block.layout();
    int from = INT_MAX;
    int to = 0;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        if (!clip.isValid()
            || (line.y() < clip.bottom() && line.y() + line.height() > clip.top())) {
            from = qMin(from, line.textStart());
            to = qMax(to, line.textStart() + line.textLength());
        }
    }
    return { from, to };
}

// Backgrounds filled together, as whole pixels, cost little however many there are; as formats
// given to the drawing of the text, each would draw its lines once more. Where they are is found
// once for each block as it is laid out, as finding it takes longer than filling them.
void LazyDocumentLayout::fillUnderlays(
    QPainter *painter, const QTextBlock &block, int from, int to) const
{
    if (!m_underlayFormats || from >= to)
        return;
    const Underlays &underlays = underlaysOf(block, from, to);
    if (underlays.rects.isEmpty())
        return;
    // The pen and the brush are set anew for the text, and a save of the whole state would cost
    // more than the fills.
    const QPointF offset = block.layout()->position();
    painter->translate(offset);
    painter->setPen(Qt::NoPen);
    painter->setBrush(underlays.brush);
    painter->drawRects(underlays.rects.constData(), int(underlays.rects.size()));
    painter->setBrush(Qt::NoBrush);
    painter->translate(-offset);
}

// The formats come in order, and share one colour.
const LazyDocumentLayout::Underlays &LazyDocumentLayout::underlaysOf(
    const QTextBlock &block, int from, int to) const
{
    const auto kept = m_underlays.constFind(block.fragmentIndex());
    if (kept != m_underlays.cend() && kept->from == from && kept->to == to)
        return *kept;
    // Only the blocks in sight need theirs; a pane scrolled far keeps no more than a few pages.
    if (m_underlays.size() >= keptUnderlayBlocks)
        m_underlays.clear();
    const QList<QTextLayout::FormatRange> ranges = m_underlayFormats(block, from, to);
    Underlays &underlays = m_underlays[block.fragmentIndex()];
    underlays = { from, to, ranges.isEmpty() ? QBrush() : ranges.first().format.background(), {} };
    const QTextLayout *layout = block.layout();
    qsizetype first = 0;
    for (int i = 0; i < layout->lineCount() && first < ranges.size(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const int lineStart = line.textStart();
        const int lineEnd = lineStart + line.textLength();
        while (first < ranges.size() && ranges[first].start + ranges[first].length <= lineStart)
            ++first;
        for (qsizetype r = first; r < ranges.size() && ranges[r].start < lineEnd; ++r) {
            const qreal left = line.cursorToX(qMax(ranges[r].start, lineStart));
            const qreal right = line.cursorToX(qMin(ranges[r].start + ranges[r].length, lineEnd));
            const QRectF rect(qMin(left, right), line.y(), qAbs(right - left), line.height());
            underlays.rects.append(rect.toAlignedRect());
        }
    }
    return underlays;
}

QList<QTextLayout::FormatRange> LazyDocumentLayout::selectionsIn(
    const PaintContext &context, const QTextBlock &block) const
{
    QList<QTextLayout::FormatRange> ranges;
    const int start = block.position();
    const int end = start + block.length();
    for (const Selection &selection : context.selections) {
        const int from = qMax(selection.cursor.selectionStart(), start);
        const int to = qMin(selection.cursor.selectionEnd(), end);
        if (from < to)
            ranges.append({ from - start, to - from, selection.format });
    }
    return ranges;
}

int LazyDocumentLayout::cursorWidth() const
{
    bool set = false;
    const int width = property("cursorWidth").toInt(&set);
    return set ? width : 1;
}

int LazyDocumentLayout::hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const
{
    ensureMeasured();
    QTextBlock block = blockAt(point.y());
    ensureLaidOut(block);
    // Laid out, the block may have turned out shorter than its estimate.
    if (point.y() >= top(block) + qreal(block.lineCount()) * m_unit) {
        block = blockAt(point.y());
        ensureLaidOut(block);
    }
    const QTextLayout *layout = block.layout();
    const QPointF inBlock = point - QPointF(0, top(block));
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const QRectF rect = line.naturalTextRect();
        if (inBlock.y() >= rect.bottom() && i + 1 < layout->lineCount())
            continue;
        const bool onText = rect.contains(inBlock);
        if (accuracy == Qt::ExactHit && !onText)
            return -1;
        return block.position() + line.xToCursor(inBlock.x());
    }
    return accuracy == Qt::ExactHit ? -1 : block.position();
}

int LazyDocumentLayout::pageCount() const
{
    return 1;
}

QSizeF LazyDocumentLayout::documentSize() const
{
    const qreal width = m_metrics.pageWidth < unwrappedWidth ? m_metrics.pageWidth : 0;
    const qreal height = qreal(m_height) * m_unit + 2 * document()->documentMargin();
    return { width, qMin(height, qreal(heightLimit)) };
}

QRectF LazyDocumentLayout::frameBoundingRect(QTextFrame *frame) const
{
    if (frame && frame != document()->rootFrame())
        return {};
    return { QPointF(0, 0), documentSize() };
}

QRectF LazyDocumentLayout::blockBoundingRect(const QTextBlock &block) const
{
    if (!block.isValid())
        return {};
    ensureMeasured();
    ensureLaidOut(block);
    return { 0, top(block), documentSize().width(), qreal(block.lineCount()) * m_unit };
}
