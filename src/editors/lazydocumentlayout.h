// SPDX-License-Identifier: MIT
#pragma once

#include "overlayunderlines.h"

#include <QAbstractTextDocumentLayout>
#include <QBrush>
#include <QFont>
#include <QHash>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextOption>

#include <array>
#include <climits>
#include <functional>

/// The layout of a pane document: blocks one below the other, each indented by its left
/// margin and followed by its bottom margin, wrapped to the page width. A block is laid out
/// only when it is drawn, hit or asked for its geometry, so that opening, typing and resizing
/// cost the same in a pane of any height; blocks not yet laid out are given a height estimated
/// from their length.
///
/// Each block's height is kept as its line count, which the document sums in its block tree:
/// finding the block at a height and the height above a block take logarithmic time. The unit
/// is a pixel, or a few for a document so tall that its pixels would overflow the sums. The
/// document gives a new block a line count of 1, lower than any height measured or
/// estimated here, which marks it as not measured yet.
class LazyDocumentLayout : public QAbstractTextDocumentLayout
{
    Q_OBJECT

public:
    /// Formats drawn over a block's text that are not part of the document, such as links: those
    /// that reach into the block's characters from a position up to another.
    using OverlayFormats
        = std::function<QList<QTextLayout::FormatRange>(const QTextBlock &, int, int)>;

    /// The overlays drawn over the text, each set on its own, lowest first.
    enum class OverlayLayer { Links, Spelling, Count };

    explicit LazyDocumentLayout(QTextDocument *document);

    /// The layout of `document`, made and set first when it has another one or none.
    static LazyDocumentLayout *of(QTextDocument *document);

    /// Draws `formats` over each block from now on, in place of those of the same layer.
    void setOverlayFormats(const OverlayFormats &formats, OverlayLayer layer = OverlayLayer::Links);

    /// Makes the blocks' indents and the space around them `scale` times as large as their
    /// formats say, as a zoom makes the font.
    void setScale(qreal scale);
    /// Fills the backgrounds of `formats` behind each block's text from now on, such as the
    /// matches of a search; nothing else of them is drawn.
    void setUnderlayFormats(const OverlayFormats &formats);

    /// The formats drawn over a block's characters from `from` up to `to`.
    QList<QTextLayout::FormatRange> overlayFormatsOf(
        const QTextBlock &block, int from = 0, int to = INT_MAX) const;

    void draw(QPainter *painter, const PaintContext &context) override;
    int hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override;
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame *frame) const override;
    QRectF blockBoundingRect(const QTextBlock &block) const override;

    /// Lays out the blocks from height `top` down to `bottom` that are not laid out yet; true
    /// when that changed the height of any.
    bool layOutRange(qreal top, qreal bottom);

signals:
    /// Laying a block out changed its height from `before` to `after`; its top, at `top`, stays.
    void blockHeightMeasured(qreal top, qreal before, qreal after);

protected:
    void documentChanged(int position, int charsRemoved, int charsAdded) override;

private:
    // The backgrounds filled behind a block's characters from one up to another, within the
    // block's layout, kept until the block is laid out anew or the formats change.
    struct Underlays
    {
        int from = 0;
        int to = 0;
        QBrush brush;
        QList<QRect> rects;
    };

    // What the layout of every block depends on, besides the block itself.
    struct Metrics
    {
        qreal pageWidth = -1;
        qreal margin = 0;
        QFont font;
        QTextOption option;
        qreal lineHeight = 0;
        qreal averageCharWidth = 0;
        qreal scale = 1;

        bool operator==(const Metrics &other) const;
    };

    Metrics currentMetrics() const;
    void scheduleRemeasure();
    void remeasure();
    void ensureMeasured() const;
    void heightsChanged(
        const QTextBlock &from, bool widthChanged = false, const QTextBlock &last = {});
    int stored(qreal height) const;
    int unitFor(const QTextDocument *document) const;
    bool unitFits() const;
    void estimate(const QTextBlock &block) const;
    void ensureLaidOut(const QTextBlock &block) const;
    bool layOut(const QTextBlock &block) const;
    int longWordWindow(const QTextBlock &block, qreal width) const;
    QTextOption textOption(const QTextBlock &block) const;
    qreal textWidth(const QTextBlock &block) const;
    qreal spacingAbove(const QTextBlock &block) const;
    qreal spacingBelow(const QTextBlock &block) const;
    qreal indentOf(const QTextBlock &block) const;
    qreal top(const QTextBlock &block) const;
    QTextBlock blockAt(qreal y) const;
    void tellMeasured(const QTextBlock &block, int before) const;
    void drawBlock(QPainter *painter, const PaintContext &context, const QTextBlock &block) const;
    std::pair<int, int> shownCharacters(const QTextBlock &block, const QRectF &clip) const;
    void fillUnderlays(QPainter *painter, const QTextBlock &block, int from, int to) const;
    const Underlays &underlaysOf(const QTextBlock &block, int from, int to) const;
    QList<QTextLayout::FormatRange> selectionsIn(
        const PaintContext &context, const QTextBlock &block) const;
    int cursorWidth() const;

    // The metrics every block was last measured with.
    Metrics m_metrics;
    // The height of every block together: the document's line count, as last told.
    int m_height = 0;
    // Pixels per unit of the line counts.
    int m_unit = 1;
    // Every block is to be measured again when the metrics or the unit no longer hold.
    bool m_remeasure = false;
    std::array<OverlayFormats, size_t(OverlayLayer::Count)> m_overlayFormats;
    qreal m_scale = 1;
    OverlayFormats m_underlayFormats;
    // By the block's fragment index, which stays the block's while it exists.
    mutable QHash<int, Underlays> m_underlays;
    // While drawing, a changed height is told afterwards, so that the view does not scroll
    // in the middle of a paint.
    mutable bool m_drawing = false;
    mutable bool m_sizeChangePending = false;
    // Draws the overlays that only underline; it keeps what it measured from one draw to the next.
    mutable OverlayUnderlines m_underlines;
};
