// SPDX-License-Identifier: MIT
#pragma once

#include "textrange.h"

#include <QTextBlock>
#include <QTextEdit>

#include <functional>

class CaretBlink;
class PaneHeader;
class QMenu;
class Zoom;

/// The text view of every pane: the pane font and inset with the pane's header above the text,
/// plain-text paste and drop, Esc to hide, Shift+Tab to take a tab off the start of the lines,
/// an undo history of the pane's own document, a zoom to follow, and the caret's line
/// geometry. Lines are the document's blocks: every line feed starts one, so an empty text is
/// one empty line.
class TextView : public QTextEdit
{
    Q_OBJECT

public:
    explicit TextView(QWidget *parent = nullptr);

    /// Shows and edits a pane document, which stays its owner's.
    virtual void attachDocument(QTextDocument *document);

    /// The number of the line that holds the start of the selection, from 0.
    int currentLineIndex() const;

    /// Line `line` without its line feed. A line number past the last line gives an empty
    /// range at the end of the text, a negative one an empty range at its start.
    TextRange rangeOfLine(int line) const;

    /// An empty range just after the last character of line `line`, with the same answer as
    /// rangeOfLine for line numbers out of range.
    TextRange endOfLine(int line) const;

    /// Undoes the last edit of this pane and tells of it.
    void undoEdit();

    /// Redoes the last undone edit of this pane and tells of it.
    void redoEdit();

    /// Moves the selection to the clipboard.
    void cutSelection();

    /// The band above the text that names the pane.
    PaneHeader *header() const { return m_header; }

    /// Shows the text at the zoom's size from now on, and turns it with Ctrl and the wheel.
    void setZoom(Zoom *zoom);

    /// Replaces each of `ranges`, which come in order and do not overlap, by `text`, as one undo
    /// step that the pane repairs as it does a typed edit. Each replacement takes the format of
    /// the first character it replaces, so that a completed line stays completed.
    void replaceRanges(const QList<TextRange> &ranges, const QString &text);

signals:
    /// Esc was pressed, with or without modifiers: the application should hide.
    void hideRequested();

    /// An edit of this pane was undone.
    void undone();

    /// An undone edit of this pane was done again.
    void redone();

    /// The view shows another document, or the same again.
    void documentAttached(QTextDocument *document);

    /// The pane's context menu is about to open at `position` of the viewport; items may be
    /// added to it.
    void contextMenuRequested(QMenu *menu, const QPoint &position);

protected:
    /// Return, or Enter on the keypad, which does the same.
    static bool isReturnKey(const QKeyEvent &event);

    /// Tab without Shift, Ctrl or Alt.
    static bool isTabKey(const QKeyEvent &event);

    /// Shift+Tab, without Ctrl or Alt.
    static bool isBacktabKey(const QKeyEvent &event);

    /// Ctrl+Shift+X (Command on macOS) with the key in the X position of the keyboard, which
    /// reopens a completed task.
    static bool isReopenKey(const QKeyEvent &event);

    /// The first and the last line of the selection; a selection that ends at the start of a
    /// line does not take that line in.
    std::pair<QTextBlock, QTextBlock> selectedLines() const;

    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    QMimeData *createMimeDataFromSelection() const override;

    /// Runs an edit of the user's that may replace line breaks as one undo step;
    /// `insertedBreaks` is how many the edit itself inserts. Every edit that can take a line
    /// break away comes through here; typing that cannot goes to the editor directly, so that
    /// it keeps merging into one undo step.
    void runUserEdit(const std::function<void()> &edit, int insertedBreaks);

    /// Called within the undo step of an edit run by runUserEdit, once the edit is done;
    /// `linesBefore` is the number of lines before it. The base does nothing.
    virtual void repairUserEdit(int linesBefore, int insertedBreaks);

    /// Inserts plain text at the selection with the current character format.
    void insertPlainText(const QString &text);

    /// Strikes out the range's characters, or takes the strike-out off them, as one undo step.
    void setRangeCompleted(const TextRange &range, bool completed);

private:
    void insertLineFeed();
    void removeLeadingTabs();
    void showAtZoom(qreal factor);
    void zoomDocument();
    void dropStandInMark(const QTextCharFormat &format);
    bool mayReplaceLineBreak(const QKeyEvent *event) const;
    bool selectionHoldsLineBreak() const;
    void routeEditActions(QMenu *menu);
    static bool movesByPage(const QKeyEvent &event);
    void layOutNearbyPages();
    void followLayout();
    void keepAnchor(qreal top, qreal before, qreal after);
    void caretMoved();
    void keepCaretInSight();
    void keepEndInSight(int value);
    void keepInSight(const std::function<void()> &follow);

    int m_editDepth = 0;
    // Whether the button went down on the selection, where a drag of it may start.
    bool m_pressedOnSelection = false;
    // Stops the caret's blinking while the user leaves the view alone.
    CaretBlink *m_caretBlink;
    PaneHeader *m_header;
    Zoom *m_zoom = nullptr;
    qreal m_zoomFactor = 1.0;
    // Keeps what is in sight in place when a block above it is measured.
    QMetaObject::Connection m_anchorConnection;
    // The caret is to be followed again once the current event is over.
    bool m_caretFollowPending = false;
    // Blocks coming into sight are being laid out; scrolls meanwhile follow nothing more.
    bool m_keepingInSight = false;
};
