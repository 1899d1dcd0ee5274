// SPDX-License-Identifier: MIT
#include "graphemes.h"

#include <QTextBoundaryFinder>

// Both functions step along Unicode grapheme boundaries, so cutting at the position they return
// never splits a surrogate pair or a combining sequence.
qsizetype graphemeEnd(QStringView text, qsizetype count)
{
    if (count <= 0 || text.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype position = 0;
    // Stops at the text's end: a count of 10 on “abc” takes three steps and gives 3.
    for (qsizetype i = 0; i < count && position >= 0 && position < text.size(); ++i)
        position = finder.toNextBoundary();
    return position < 0 ? text.size() : position;
}

qsizetype lastGraphemeStart(QStringView text)
{
    if (text.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    finder.toEnd();
    return qMax(finder.toPreviousBoundary(), qsizetype(0));
}
