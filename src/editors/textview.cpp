// SPDX-License-Identifier: MIT
#include "textview.h"

#include "caretblink.h"
#include "clipview.h"
#include "lazydocumentlayout.h"
#include "paneheader.h"
#include "text/textformat.h"
#include "text/verbatimtext.h"
#include "textviewaccessible.h"
#include "xpositionkey.h"
#include "zoom.h"

#include <QAccessible>
#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// The new lines that QTextCursor::insertText starts for `text`: one for each line feed,
// carriage return (a CR LF pair is one), paragraph separator and frame mark.
int lineBreaksIn(QStringView text)
{
    int breaks = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool pairedReturn = c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n';
        breaks += !pairedReturn
            && (c == u'\n' || c == u'\r' || c == u'\u2029' || c == u'\uFDD0' || c == u'\uFDD1');
    }
    return breaks;
}

} // namespace

TextView::TextView(QWidget *parent)
    : QTextEdit(parent)
    , m_caretBlink(new CaretBlink(this))
    , m_header(new PaneHeader(this))
{
    static const bool accessible = (QAccessible::installFactory(&TextViewAccessible::create), true);
    Q_UNUSED(accessible);
    setAcceptRichText(false);
    setViewportMargins(clipViewMargins());
    // The inset around the text is part of the page, not a frame of its own.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    zoomDocument();
    followLayout();
    connect(this, &QTextEdit::currentCharFormatChanged, this, &TextView::dropStandInMark);
    connect(this, &QTextEdit::cursorPositionChanged, this, &TextView::caretMoved);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TextView::keepEndInSight);
}

void TextView::attachDocument(QTextDocument *document)
{
    // Set before the view asks the document for a layout, which would make Qt's own.
    LazyDocumentLayout::of(document);
    setDocument(document);
    zoomDocument();
    followLayout();
    m_header->update();
    emit documentAttached(document);
}

int TextView::currentLineIndex() const
{
    const int start = qMin(textCursor().selectionStart(), document()->characterCount() - 1);
    return document()->findBlock(start).blockNumber();
}

TextRange TextView::rangeOfLine(int line) const
{
    if (line < 0)
        return {};
    const QTextBlock block = document()->findBlockByNumber(line);
    if (!block.isValid())
        return { document()->characterCount() - 1, 0 };
    return { block.position(), block.length() - 1 };
}

TextRange TextView::endOfLine(int line) const
{
    const TextRange range = rangeOfLine(line);
    return { range.location + range.length, 0 };
}

void TextView::undoEdit()
{
    undo();
    emit undone();
}

void TextView::redoEdit()
{
    redo();
    emit redone();
}

void TextView::cutSelection()
{
    runUserEdit([this] { cut(); }, 0);
}

void TextView::setZoom(Zoom *zoom)
{
    if (m_zoom)
        disconnect(m_zoom, nullptr, this, nullptr);
    m_zoom = zoom;
    connect(zoom, &Zoom::factorChanged, this, &TextView::showAtZoom);
    showAtZoom(zoom->factor());
}

void TextView::replaceRanges(const QList<TextRange> &ranges, const QString &text)
{
    const auto replace = [this, &ranges, &text] {
        QTextCursor cursor(document());
        // From the last on, so that the positions of those before stay as they were.
        for (auto range = ranges.crbegin(); range != ranges.crend(); ++range) {
            cursor.setPosition(range->location + qMin(range->length, 1));
            const QTextCharFormat format = typingFormat(cursor.charFormat());
            cursor.setPosition(range->location);
            cursor.setPosition(range->location + range->length, QTextCursor::KeepAnchor);
            insertVerbatim(cursor, text, format);
        }
    };
    runUserEdit(replace, int(ranges.size() * text.count(u'\n')));
}

bool TextView::isReturnKey(const QKeyEvent &event)
{
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

bool TextView::isTabKey(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers others = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    return event.key() == Qt::Key_Tab && !(event.modifiers() & others);
}

bool TextView::isBacktabKey(const QKeyEvent &event)
{
    const bool shiftTab = event.key() == Qt::Key_Tab && event.modifiers() & Qt::ShiftModifier;
    return (event.key() == Qt::Key_Backtab || shiftTab)
        && !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

bool TextView::isReopenKey(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    return isXPositionKey(event) && modifiers.testFlag(Qt::ControlModifier)
        && modifiers.testFlag(Qt::ShiftModifier);
}

std::pair<QTextBlock, QTextBlock> TextView::selectedLines() const
{
    const QTextCursor selection = textCursor();
    const QTextBlock first = document()->findBlock(selection.selectionStart());
    const QTextBlock last = document()->findBlock(selection.selectionEnd());
    if (last != first && selection.selectionEnd() == last.position())
        return { first, last.previous() };
    return { first, last };
}

void TextView::keyPressEvent(QKeyEvent *event)
{
    if (movesByPage(*event))
        layOutNearbyPages();
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        emit hideRequested();
    } else if (event->matches(QKeySequence::Undo)) {
        undoEdit();
    } else if (event->matches(QKeySequence::Redo)) {
        redoEdit();
    } else if (isBacktabKey(*event)) {
        removeLeadingTabs();
    } else if (event->matches(QKeySequence::InsertLineSeparator)) {
        // The editor would put a line separator (U+2028) into the line; every line break
        // typed here is a line feed.
        runUserEdit([this] { insertLineFeed(); }, 1);
    } else if (mayReplaceLineBreak(event)) {
        runUserEdit([&] { QTextEdit::keyPressEvent(event); }, isReturnKey(*event) ? 1 : 0);
    } else {
        QTextEdit::keyPressEvent(event);
    }
}

void TextView::inputMethodEvent(QInputMethodEvent *event)
{
    const int breaks = lineBreaksIn(event->commitString());
    if (breaks == 0 && event->replacementLength() == 0 && !selectionHoldsLineBreak())
        return QTextEdit::inputMethodEvent(event);
    runUserEdit([&] { QTextEdit::inputMethodEvent(event); }, breaks);
}

void TextView::mousePressEvent(QMouseEvent *event)
{
    const QTextCursor selection = textCursor();
    const int position = cursorForPosition(event->position().toPoint()).position();
    m_pressedOnSelection = selection.hasSelection() && position >= selection.selectionStart()
        && position <= selection.selectionEnd();
    QTextEdit::mousePressEvent(event);
}

// A drag that moves the selection into another pane or program takes it out of this pane
// here, once it is dropped. Only a press on the selection starts such a drag; other moves
// select, and change no text.
void TextView::mouseMoveEvent(QMouseEvent *event)
{
    if (!event->buttons().testFlag(Qt::LeftButton) || !m_pressedOnSelection)
        return QTextEdit::mouseMoveEvent(event);
    runUserEdit([&] { QTextEdit::mouseMoveEvent(event); }, 0);
}

void TextView::dropEvent(QDropEvent *event)
{
    runUserEdit([&] { QTextEdit::dropEvent(event); }, 0);
}

void TextView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu(event->pos());
    routeEditActions(menu);
    emit contextMenuRequested(menu, event->pos());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TextView::wheelEvent(QWheelEvent *event)
{
    if (!m_zoom || !event->modifiers().testFlag(Qt::ControlModifier))
        return QTextEdit::wheelEvent(event);
    event->accept();
    m_zoom->turnWheel(event->angleDelta().y());
}

// The header fills the band above the text, from edge to edge of the pane's inset.
void TextView::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    const QMargins inset = clipViewMargins();
    const QRect text = viewport()->geometry();
    m_header->setGeometry(text.left() - inset.left(), text.top() - inset.top(),
        text.width() + inset.left() + inset.right(), inset.top());
}

void TextView::focusInEvent(QFocusEvent *event)
{
    QTextEdit::focusInEvent(event);
    m_header->update();
}

void TextView::focusOutEvent(QFocusEvent *event)
{
    QTextEdit::focusOutEvent(event);
    m_header->update();
}

void TextView::insertFromMimeData(const QMimeData *source)
{
    if (source->hasText())
        insertPlainText(source->text());
}

QMimeData *TextView::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    auto *data = new QMimeData;
    data->setText(verbatimText(*document(), cursor.selectionStart(), cursor.selectionEnd()));
    return data;
}

void TextView::runUserEdit(const std::function<void()> &edit, int insertedBreaks)
{
    if (m_editDepth > 0)
        return edit();
    const QScopedValueRollback depth(m_editDepth, 1);
    // Begun at the caret, so that an undo of the step puts the caret back there.
    QTextCursor step = textCursor();
    step.beginEditBlock();
    const int linesBefore = document()->blockCount();
    edit();
    repairUserEdit(linesBefore, insertedBreaks);
    step.endEditBlock();
}

void TextView::repairUserEdit(int, int) {}

void TextView::insertPlainText(const QString &text)
{
    runUserEdit(
        [&] {
            QTextCursor cursor = textCursor();
            insertVerbatim(cursor, text, typingFormat(cursor.charFormat()));
            setTextCursor(cursor);
        },
        // Only line feeds start lines here; other breaks are kept as stand-ins.
        int(text.count(u'\n')));
}

void TextView::insertLineFeed()
{
    QTextCursor cursor = textCursor();
    cursor.insertBlock();
    setTextCursor(cursor);
}

// As text editors do: a tab typed at the start of a line is taken off again, and the focus stays
// in the pane.
void TextView::removeLeadingTabs()
{
    runUserEdit(
        [this] {
            const auto [first, last] = selectedLines();
            QTextCursor cursor(document());
            for (QTextBlock block = first;; block = block.next()) {
                if (block.text().startsWith(u'\t')) {
                    cursor.setPosition(block.position());
                    cursor.deleteChar();
                }
                if (block == last)
                    break;
            }
        },
        0);
}

// The pane font at the zoom's size; indents and spacing grow with it. The caret stays in sight
// when it was.
void TextView::showAtZoom(qreal factor)
{
    const bool caretShown = viewport()->rect().intersects(cursorRect());
    m_zoomFactor = factor;
    zoomDocument();
    if (caretShown)
        keepCaretInSight();
}

void TextView::zoomDocument()
{
    QFont font = paneFont();
    font.setPointSizeF(paneFont().pointSizeF() * m_zoomFactor);
    document()->setDefaultFont(font);
    LazyDocumentLayout::of(document())->setScale(m_zoomFactor);
}

void TextView::setRangeCompleted(const TextRange &range, bool completed)
{
    QTextCursor cursor(document());
    cursor.setPosition(range.location);
    cursor.setPosition(range.location + range.length, QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(completionFormat(completed));
}

// The caret next to a stand-in would give what is typed there the stand-in's mark.
void TextView::dropStandInMark(const QTextCharFormat &format)
{
    if (format.hasProperty(VerbatimCharacterProperty) && !textCursor().hasSelection())
        setCurrentCharFormat(typingFormat(format));
}

// Only an edit of a selection that spans lines, or a deletion at the edge of a line, can
// replace a line break; every other key goes straight to the editor, so that typing keeps
// merging into one undo step.
bool TextView::mayReplaceLineBreak(const QKeyEvent *event) const
{
    if (selectionHoldsLineBreak())
        return true;
    const QTextCursor cursor = textCursor();
    const bool atLineStart = cursor.atBlockStart() && !cursor.atStart();
    const bool atLineEnd = cursor.atBlockEnd() && !cursor.atEnd();
    if (event->key() == Qt::Key_Backspace || event->matches(QKeySequence::Backspace)
        || event->matches(QKeySequence::DeleteStartOfWord))
        return atLineStart;
    if (event->matches(QKeySequence::Delete) || event->matches(QKeySequence::DeleteEndOfWord)
        || event->matches(QKeySequence::DeleteEndOfLine))
        return atLineEnd;
    return event->matches(QKeySequence::DeleteCompleteLine);
}

bool TextView::selectionHoldsLineBreak() const
{
    const QTextCursor cursor = textCursor();
    return document()->findBlock(cursor.selectionStart())
        != document()->findBlock(cursor.selectionEnd());
}

// The standard menu's undo, redo, cut and delete act on the editor directly; they are routed
// through this view so that an undo is told of and an edit can be repaired.
void TextView::routeEditActions(QMenu *menu)
{
    const auto route = [menu](const char *name, const std::function<void()> &action) {
        QAction *item = menu->findChild<QAction *>(QLatin1String(name));
        if (!item)
            return;
        disconnect(item, &QAction::triggered, nullptr, nullptr);
        connect(item, &QAction::triggered, menu, action);
    };
    route("edit-undo", [this] { undoEdit(); });
    route("edit-redo", [this] { redoEdit(); });
    route("edit-cut", [this] { cutSelection(); });
    route("edit-delete", [this] { runUserEdit([this] { textCursor().removeSelectedText(); }, 0); });
}

bool TextView::movesByPage(const QKeyEvent &event)
{
    return event.matches(QKeySequence::MoveToPreviousPage)
        || event.matches(QKeySequence::MoveToNextPage)
        || event.matches(QKeySequence::SelectPreviousPage)
        || event.matches(QKeySequence::SelectNextPage);
}

// A move by a page adds up the heights of the lines it passes as it goes; laid out first, they
// are not measured halfway, and the caret goes as far as a page.
void TextView::layOutNearbyPages()
{
    auto *layout = LazyDocumentLayout::of(document());
    const QScrollBar *bar = verticalScrollBar();
    const int page = viewport()->height();
    while (layout->layOutRange(bar->value() - page, bar->value() + 2 * page)) {}
}

void TextView::followLayout()
{
    disconnect(m_anchorConnection);
    m_anchorConnection = connect(LazyDocumentLayout::of(document()),
        &LazyDocumentLayout::blockHeightMeasured, this, &TextView::keepAnchor);
}

// Heights are estimated until blocks are laid out; a block above the view that turns out taller
// or shorter moves what is in sight by as much, unless the view scrolls by as much with it.
void TextView::keepAnchor(qreal top, qreal before, qreal after)
{
    QScrollBar *bar = verticalScrollBar();
    if (top + before <= bar->value())
        bar->setValue(bar->value() + qRound(after - before));
}

// The view has scrolled to the caret by the heights known then; once the blocks in sight are
// laid out, the caret may have moved out of it. The view follows it again when the event is
// over, so that an edit in progress is finished first, and only when the caret was in sight, so
// that an edit elsewhere does not take the view away from where the user scrolled to.
void TextView::caretMoved()
{
    if (m_caretFollowPending || !viewport()->rect().intersects(cursorRect()))
        return;
    m_caretFollowPending = true;
    QMetaObject::invokeMethod(this, &TextView::keepCaretInSight, Qt::QueuedConnection);
}

void TextView::keepCaretInSight()
{
    m_caretFollowPending = false;
    keepInSight([this] { ensureCursorVisible(); });
}

// A view scrolled to the end stays at the end while the blocks that come into sight are laid
// out, so that it shows the last line whole.
void TextView::keepEndInSight(int value)
{
    QScrollBar *bar = verticalScrollBar();
    if (value == bar->maximum())
        keepInSight([bar] { bar->setValue(bar->maximum()); });
}

// Lays out the blocks in sight and follows, until laying out changes no more heights.
void TextView::keepInSight(const std::function<void()> &follow)
{
    if (m_keepingInSight)
        return;
    const QScopedValueRollback keeping(m_keepingInSight, true);
    auto *layout = LazyDocumentLayout::of(document());
    const QScrollBar *bar = verticalScrollBar();
    do
        follow();
    while (layout->layOutRange(bar->value(), bar->value() + viewport()->height()));
}
