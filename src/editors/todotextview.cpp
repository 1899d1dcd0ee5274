// SPDX-License-Identifier: MIT
#include "todotextview.h"

#include "content/stringextensions.h"

#include <QKeyEvent>
#include <QTextBlock>

// Maps two key chords to striking out the current line or clearing it again, through the base's
// setRangeCompleted, and leaves other keys to TextView.
TodoTextView::TodoTextView(QWidget *parent)
    : TextView(parent)
{}

void TodoTextView::markComplete()
{
    setRangeCompleted(rangeOfLine(currentLineIndex()), true);
}

void TodoTextView::markNotComplete()
{
    setRangeCompleted(rangeOfLine(currentLineIndex()), false);
}

bool TodoTextView::canMarkComplete() const
{
    const QTextBlock line = document()->findBlockByNumber(currentLineIndex());
    for (auto it = line.begin(); !it.atEnd(); ++it) {
        if (!it.fragment().charFormat().fontStrikeOut())
            return true;
    }
    return false;
}

bool TodoTextView::canMarkNotComplete() const
{
    return isCompletedLine(document()->findBlockByNumber(currentLineIndex()));
}

void TodoTextView::keyPressEvent(QKeyEvent *event)
{
    if (isReturnKey(*event) && event->modifiers().testFlag(Qt::ShiftModifier))
        markComplete();
    else if (isReopenKey(*event))
        markNotComplete();
    else
        TextView::keyPressEvent(event);
}
