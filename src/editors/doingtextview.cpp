// SPDX-License-Identifier: MIT
#include "doingtextview.h"

#include "base/diagnostics.h"
#include "content/stringextensions.h"
#include "durationlinks.h"
#include "lazydocumentlayout.h"
#include "reflow.h"
#include "text/textformat.h"
#include "text/verbatimtext.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>

// Runs the Doing pane by keeping a line model, m_content, beside the text. Return and Shift-Return
// are caught before the base class sees them: the model gives the new task's level, or tells
// whether the line may be completed, and the text is changed to match. repairUserEdit() answers a
// change in the number of lines by repairing the levels or reading the model again from the text,
// which undo, redo and a newly attached document also do. A click on a duration is pieced together
// from the press, remembered in m_pressedDuration, and the release.
DoingTextView::DoingTextView(QWidget *parent)
    : TextView(parent)
{
    m_content.addLine(0, false);
    linkDurations(document());
    // Without tracking, moves arrive only while a button is held, and the pointer would not change
    // over a link.
    viewport()->setMouseTracking(true);
    connect(this, &TextView::undone, this, &DoingTextView::undoOccurred);
    connect(this, &TextView::redone, this, &DoingTextView::undoOccurred);
}

void DoingTextView::attachDocument(QTextDocument *document)
{
    TextView::attachDocument(document);
    linkDurations(document);
    rebuildLines();
}

// The links are drawn over the text of each line as it is drawn, so they follow every edit and
// cost nothing for lines out of sight.
void DoingTextView::linkDurations(QTextDocument *document)
{
    LazyDocumentLayout::of(document)->setOverlayFormats(&durationLinkFormats);
}

void DoingTextView::reflowIfRequired()
{
    if (!m_reflowRequired)
        return;
    m_reflowRequired = false;
    writeDiagnostic(QStringLiteral("looks like we need to reflow"));
    QList<ReflowLine> lines;
    // A block's length counts its separator, so a length of 1 means an empty line.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines.append({ headIndent(block), block.length() == 1 });
    const QList<std::optional<qreal>> indents = reflowIndents(lines);
    QTextCursor cursor(document());
    // The edit block makes all the level changes a single undo step.
    cursor.beginEditBlock();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const std::optional<qreal> indent = indents[block.blockNumber()];
        // A line without a new indent, or already at it, is left untouched.
        if (indent && *indent != headIndent(block)) {
            cursor.setPosition(block.position());
            cursor.setBlockFormat(paragraphFormat(*indent));
        }
    }
    cursor.endEditBlock();
    rebuildLines();
    // The typing format can outlive the deleted text, so strike-through is taken off before
    // anything is typed into the empty pane.
    if (document()->isEmpty()) {
        QTextCharFormat typing = currentCharFormat();
        typing.setFontStrikeOut(false);
        setCurrentCharFormat(typing);
    }
}

void DoingTextView::newTask()
{
    if (lastLineBlank())
        return;
    // The level is read before the line is added, since the new open line would itself count as
    // the deepest. Open lines at levels 0 and 1 give 2.
    const qint64 level = m_content.newTaskIndent();
    m_content.addLine(level, false);
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    // The plain character format keeps the look of the line above, such as strike-through, from
    // carrying over.
    cursor.insertBlock(itemBlockFormat(level), QTextCharFormat());
    setTextCursor(cursor);
}

void DoingTextView::completeTask()
{
    if (lastLineBlank()) {
        m_content.removeLastLine();
        removeLastLine();
    } else {
        const int line = currentLineIndex();
        ensureModelCovers(line);
        completeLine(line);
    }
    if (m_content.lastOpenLine() >= document()->blockCount())
        rebuildLines();
    moveCaretTo(endOfLine(int(m_content.lastOpenLine())).location);
}

void DoingTextView::toggleCompletion()
{
    const int line = currentLineIndex();
    ensureModelCovers(line);
    // An empty line has nothing to strike out.
    if (line >= m_content.lines().size() || rangeOfLine(line).length == 0)
        return;
    if (!m_content.lines()[line].complete)
        return completeLine(line);
    m_content.reopen(line);
    setRangeCompleted(rangeOfLine(line), false);
}

void DoingTextView::shiftLevels(LevelShift shift)
{
    const auto [first, last] = selectedLines();
    const auto levelOf = [this](qsizetype line) {
        return levelOfHeadIndent(headIndent(document()->findBlockByNumber(int(line))));
    };
    const QList<qint64> levels = shiftedLevels(
        document()->blockCount(), levelOf, first.blockNumber(), last.blockNumber(), shift);
    QTextBlock block = first;
    runUserEdit(
        [&] {
            QTextCursor cursor(document());
            for (const qint64 level : levels) {
                if (level != levelOfHeadIndent(headIndent(block))) {
                    cursor.setPosition(block.position());
                    cursor.setBlockFormat(itemBlockFormat(level));
                    if (block.blockNumber() < m_content.lines().size())
                        m_content.setIndent(block.blockNumber(), level);
                }
                block = block.next();
            }
        },
        0);
}

void DoingTextView::rebuildLines()
{
    m_content = DoingContent();
    for (const QTextBlock &line : splitLines(*document()))
        m_content.addLine(lineIndentLevel(line), isCompletedLine(line));
    // The model keeps at least one line, as an empty document still has one block.
    if (m_content.lines().isEmpty())
        m_content.addLine(0, false);
}

void DoingTextView::removeLastLine()
{
    const int lines = document()->blockCount();
    if (lines <= 2)
        return;
    QTextCursor cursor(document());
    cursor.setPosition(endOfLine(lines - 2).location);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

QString DoingTextView::durationAt(int position) const
{
    const QTextBlock block = document()->findBlock(position);
    const int offset = position - block.position();
    // The range covers one character: position 14 in a block that starts at 10 asks for 4 to 5.
    const QList<DurationLink> links = findDurationLinks(block.text(), offset, offset + 1);
    return links.isEmpty() ? QString() : links.first().text;
}

void DoingTextView::undoOccurred()
{
    rebuildLines();
}

// Tab and Shift+Tab change levels: a tab typed into a task would look like a level but be part
// of its text, and Shift+Tab would take the focus to the next pane.
void DoingTextView::keyPressEvent(QKeyEvent *event)
{
    const bool returnKey = isReturnKey(*event);
    if (returnKey && event->modifiers().testFlag(Qt::ShiftModifier))
        completeTask();
    else if (returnKey)
        newTask();
    else if (isReopenKey(*event))
        toggleCompletion();
    else if (isTabKey(*event))
        shiftLevels(LevelShift::Deeper);
    else if (isBacktabKey(*event))
        shiftLevels(LevelShift::Shallower);
    else
        TextView::keyPressEvent(event);
}

void DoingTextView::insertFromMimeData(const QMimeData *source)
{
    if (source->hasText())
        insertPlainText(source->text().replace(u'\n', QStringLiteral("; ")));
}

void DoingTextView::mousePressEvent(QMouseEvent *event)
{
    const bool plainClick
        = event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier;
    // Any other press clears the remembered duration, so its release cannot count as a click on a
    // link.
    m_pressedDuration = plainClick ? durationUnder(event->position().toPoint()) : QString();
    TextView::mousePressEvent(event);
}

void DoingTextView::mouseMoveEvent(QMouseEvent *event)
{
    TextView::mouseMoveEvent(event);
    const bool overLink = !durationUnder(event->position().toPoint()).isEmpty();
    viewport()->setCursor(overLink ? Qt::PointingHandCursor : Qt::IBeamCursor);
}

void DoingTextView::mouseReleaseEvent(QMouseEvent *event)
{
    TextView::mouseReleaseEvent(event);
    const QString duration = std::exchange(m_pressedDuration, QString());
    // The release must land on a duration with the same text as the pressed one, with nothing
    // selected; the comparison is by text, not by position.
    const int position = positionUnder(event->position().toPoint());
    // The line's indentation is its margin and its completion a format, so its text is the task.
    if (!duration.isEmpty() && !textCursor().hasSelection() && position >= 0
        && durationAt(position) == duration)
        emit durationClicked(duration, verbatimText(document()->findBlock(position)));
}

// Repairs the levels within the edit's undo step when it took a line break away, so that one
// Undo gives back the text and the levels as they were; reads the model again when the edit
// added lines of its own.
void DoingTextView::repairUserEdit(int linesBefore, int insertedBreaks)
{
    // From five lines with no inserted breaks, four left means a break was lost and the levels are
    // repaired; seven only has the model read again, and five needs neither.
    const int lines = document()->blockCount();
    if (lines < linesBefore + insertedBreaks) {
        writeDiagnostic(QStringLiteral("looks like there's an affected newline"));
        // reflowIfRequired() returns at once unless this is set.
        m_reflowRequired = true;
        reflowIfRequired();
    } else if (lines != linesBefore) {
        rebuildLines();
    }
}

void DoingTextView::completeLine(int line)
{
    if (m_content.mayComplete(line)) {
        m_content.setComplete(line);
        setRangeCompleted(rangeOfLine(line), true);
    } else if (!m_content.lines()[line].complete) {
        emit completionRefused();
    }
}

// The model can fall out of step with the text (text put in by another program); it is read
// again before it is used.
void DoingTextView::ensureModelCovers(int line)
{
    if (line >= m_content.lines().size())
        rebuildLines();
}

bool DoingTextView::lastLineBlank() const
{
    // A line of nothing but spaces counts as blank too.
    return verbatimText(document()->lastBlock()).remove(u' ').isEmpty();
}

void DoingTextView::moveCaretTo(int position)
{
    QTextCursor cursor = textCursor();
    // Without KeepAnchor this also drops any selection.
    cursor.setPosition(position);
    setTextCursor(cursor);
}

// The character position at a point of the viewport, or -1 off the text.
int DoingTextView::positionUnder(const QPoint &viewportPoint) const
{
    // The layout works in document coordinates: a point at y 20 in a view scrolled down by 300 is
    // tested at 320.
    const QPoint scrolled(horizontalScrollBar()->value(), verticalScrollBar()->value());
    return document()->documentLayout()->hitTest(viewportPoint + scrolled, Qt::ExactHit);
}

QString DoingTextView::durationUnder(const QPoint &viewportPoint) const
{
    const int position = positionUnder(viewportPoint);
    return position < 0 ? QString() : durationAt(position);
}
