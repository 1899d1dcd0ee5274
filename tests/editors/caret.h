// SPDX-License-Identifier: MIT
// Puts a view's selection where a test wants it, as a click and a drag would.
#pragma once

#include <QTextCursor>
#include <QTextEdit>

/// Selects from `anchor` to `position`; with no anchor, puts the caret at `position`.
inline void placeCaret(QTextEdit &view, int position, int anchor = -1)
{
    QTextCursor cursor(view.document());
    cursor.setPosition(anchor < 0 ? position : anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    view.setTextCursor(cursor);
}
