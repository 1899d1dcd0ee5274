// SPDX-License-Identifier: MIT
#include "todotextview.h"

#include <QKeyEvent>

namespace {

// The key in the X position of the keyboard, whatever letter the layout gives it: by its XKB
// key code where the platform reports one, else by the letter.
bool isXPositionKey(const QKeyEvent *event)
{
    constexpr quint32 xkbKeyCodeOfX = 53;
    return event->nativeScanCode() != 0 ? event->nativeScanCode() == xkbKeyCodeOfX
                                        : event->key() == Qt::Key_X;
}

} // namespace

TodoTextView::TodoTextView(QWidget *parent)
    : TextView(parent)
{ }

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
    if (event->key() == Qt::Key_Return && modifiers.testFlag(Qt::ShiftModifier))
        markComplete();
    else if (isXPositionKey(event) && modifiers.testFlag(Qt::ControlModifier)
        && modifiers.testFlag(Qt::ShiftModifier))
        markNotComplete();
    else
        TextView::keyPressEvent(event);
}
