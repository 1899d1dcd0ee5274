// SPDX-License-Identifier: MIT
#include "todotextview.h"

#include "xpositionkey.h"

#include <QKeyEvent>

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

void TodoTextView::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool returnKey = isReturnKey(*event);
    // Modifiers besides Shift are not looked at, so Ctrl+Shift+Return marks complete too.
    if (returnKey && modifiers.testFlag(Qt::ShiftModifier))
        markComplete();
    else if (isXPositionKey(*event) && modifiers.testFlag(Qt::ControlModifier)
        && modifiers.testFlag(Qt::ShiftModifier))
        markNotComplete();
    else
        TextView::keyPressEvent(event);
}
