// SPDX-License-Identifier: MIT
#include "todotextview.h"

#include "content/stringextensions.h"
#include "xpositionkey.h"

#include <QKeyEvent>
#include <QTextBlock>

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
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool returnKey = isReturnKey(*event);
    if (returnKey && modifiers.testFlag(Qt::ShiftModifier))
        markComplete();
    else if (isXPositionKey(*event) && modifiers.testFlag(Qt::ControlModifier)
        && modifiers.testFlag(Qt::ShiftModifier))
        markNotComplete();
    else
        TextView::keyPressEvent(event);
}
