// SPDX-License-Identifier: MIT
#include "matchhighlights.h"

#include "findquery.h"

#include <QTextBlock>
#include <QTextCursor>

// The characters read reach a match's length beyond those asked for, so that a match that
// reaches into them is whole, and one more on each side, to tell a whole word.
QList<QTextLayout::FormatRange> matchHighlights(
    const QTextBlock &block, int from, int to, const FindQuery &query, const QBrush &brush)
{
    if (query.isEmpty() || from >= to)
        return {};
    const int length = int(query.text.size());
    const int blockLength = block.length() - 1;
    const int start = qMax(0, from - length);
    const int end = qMin(blockLength, to + length);
    const int readStart = qMax(0, start - 1);
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + readStart);
    cursor.setPosition(block.position() + qMin(blockLength, end + 1), QTextCursor::KeepAnchor);
    const QString text = cursor.selectedText();
    QTextCharFormat format;
    format.setBackground(brush);
    QList<QTextLayout::FormatRange> ranges;
    for (const qsizetype match : matchesInText(text, query, start - readStart, end - readStart)) {
        const int inBlock = readStart + int(match);
        if (inBlock + length > from && inBlock < to)
            ranges.append({ inBlock, length, format });
    }
    return ranges;
}
