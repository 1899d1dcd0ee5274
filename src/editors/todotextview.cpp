// SPDX-License-Identifier: MIT
#include "todotextview.h"

#include <QKeyEvent>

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

void TodoTextView::keyPressEvent(QKeyEvent *event)
{
    if (isReturnKey(*event) && event->modifiers().testFlag(Qt::ShiftModifier))
        markComplete();
    else if (isReopenKey(*event))
        markNotComplete();
    else
        TextView::keyPressEvent(event);
}
