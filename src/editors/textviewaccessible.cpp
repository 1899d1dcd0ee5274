// SPDX-License-Identifier: MIT
#include "textviewaccessible.h"

#include "textview.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// The format of the character at `offset`, or of the one before a line's end.
QTextCharFormat formatAt(const QTextBlock &block, int offset)
{
    QTextCursor cursor(block);
    cursor.setPosition(qMin(offset + 1, block.position() + block.length() - 1));
    return cursor.charFormat();
}

// The characters around `offset` that share its format, within its block; the line's end runs
// from the last character.
QPair<int, int> formatRunAt(const QTextBlock &block, int offset)
{
    const int blockEnd = block.position() + block.length();
    int runStart = block.position();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int fragmentEnd = fragment.position() + fragment.length();
        if (fragment.contains(offset))
            return { qMax(fragment.position(), block.position()), qMin(fragmentEnd, blockEnd) };
        runStart = fragmentEnd;
    }
    return { runStart, blockEnd };
}

// The name of a block's alignment as IAccessible2 gives it; empty for none.
QString alignmentName(Qt::Alignment alignment)
{
    switch (alignment & (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify)) {
    case Qt::AlignLeft:
        return QStringLiteral("left");
    case Qt::AlignRight:
        return QStringLiteral("right");
    case Qt::AlignHCenter:
        return QStringLiteral("center");
    case Qt::AlignJustify:
        return QStringLiteral("justify");
    default:
        return {};
    }
}

// Text attributes as IAccessible2 names them, for a character of `block` in `format`, each as
// "name:value;", in the order Qt's own text widgets give them.
QString attributesOf(const QTextCharFormat &format, const QTextBlock &block)
{
    const QFont font = format.font();
    QString attributes;
    const auto add = [&attributes](const char *name, const QString &value) {
        if (!value.isEmpty())
            attributes += QLatin1String(name) + u':' + value + u';';
    };
    QString family = font.family();
    for (const QChar special : QStringView(u"\\:,=;\""))
        family.replace(special, QString(u'\\') + special);
    add("font-family", family.isEmpty() ? QString() : u'"' + family + u'"');
    add("font-size",
        font.pointSize() > 0 ? QStringLiteral("%1pt").arg(font.pointSize()) : QString());
    add("font-weight", QLatin1String(font.weight() > QFont::Normal ? "bold" : "normal"));
    const QFont::Style style = font.style();
    add("font-style",
        QLatin1String(style == QFont::StyleItalic ? "italic"
                : style == QFont::StyleOblique    ? "oblique"
                                                  : "normal"));
    // A completed task is struck through.
    add("text-line-through-type", QLatin1String(font.strikeOut() ? "single" : "none"));
    add("writing-mode", QLatin1String(block.textDirection() == Qt::RightToLeft ? "rl" : ""));
    add("text-position", QStringLiteral("baseline"));
    add("text-align", alignmentName(block.blockFormat().alignment()));
    return attributes;
}

} // namespace

TextViewAccessible::TextViewAccessible(QTextEdit *view)
    : QAccessibleWidget(view, QAccessible::EditableText)
{}

QAccessibleInterface *TextViewAccessible::create(const QString &className, QObject *object)
{
    Q_UNUSED(className);
    auto *view = qobject_cast<TextView *>(object);
    return view ? new TextViewAccessible(view) : nullptr;
}

void *TextViewAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State TextViewAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.selectableText = true;
    state.multiLine = true;
    state.readOnly = view()->isReadOnly();
    state.editable = !view()->isReadOnly();
    return state;
}

QString TextViewAccessible::text(QAccessible::Text type) const
{
    return type == QAccessible::Value ? view()->toPlainText() : QAccessibleWidget::text(type);
}

void TextViewAccessible::setText(QAccessible::Text type, const QString &text)
{
    if (type != QAccessible::Value)
        QAccessibleWidget::setText(type, text);
    else if (!view()->isReadOnly())
        view()->setPlainText(text);
}

void TextViewAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    const QTextCursor cursor = view()->textCursor();
    const bool selected = selectionIndex == 0 && cursor.hasSelection();
    *startOffset = selected ? cursor.selectionStart() : 0;
    *endOffset = selected ? cursor.selectionEnd() : 0;
}

int TextViewAccessible::selectionCount() const
{
    return view()->textCursor().hasSelection() ? 1 : 0;
}

void TextViewAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void TextViewAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex != 0)
        return;
    QTextCursor cursor = view()->textCursor();
    cursor.clearSelection();
    view()->setTextCursor(cursor);
}

void TextViewAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        view()->setTextCursor(cursorOver(startOffset, endOffset));
}

int TextViewAccessible::cursorPosition() const
{
    return view()->textCursor().position();
}

void TextViewAccessible::setCursorPosition(int position)
{
    view()->setTextCursor(cursorOver(position, position));
}

QString TextViewAccessible::text(int startOffset, int endOffset) const
{
    return cursorOver(startOffset, endOffset)
        .selectedText()
        .replace(QChar::ParagraphSeparator, u'\n');
}

QString TextViewAccessible::textBeforeOffset(
    int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset, int *endOffset) const
{
    QTextCursor cursor = cursorOver(offset, offset);
    cursor.setPosition(QAccessible::qAccessibleTextBoundaryHelper(cursor, boundaryType).first - 1);
    return textOf(
        QAccessible::qAccessibleTextBoundaryHelper(cursor, boundaryType), startOffset, endOffset);
}

QString TextViewAccessible::textAfterOffset(
    int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset, int *endOffset) const
{
    QTextCursor cursor = cursorOver(offset, offset);
    cursor.setPosition(QAccessible::qAccessibleTextBoundaryHelper(cursor, boundaryType).second);
    return textOf(
        QAccessible::qAccessibleTextBoundaryHelper(cursor, boundaryType), startOffset, endOffset);
}

QString TextViewAccessible::textAtOffset(
    int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset, int *endOffset) const
{
    return textOf(
        QAccessible::qAccessibleTextBoundaryHelper(cursorOver(offset, offset), boundaryType),
        startOffset, endOffset);
}

int TextViewAccessible::characterCount() const
{
    return view()->document()->characterCount() - 1;
}

// Where the character at `offset` is drawn, on the screen: as high as its font, and standing on
// the line's baseline.
QRect TextViewAccessible::characterRect(int offset) const
{
    const QTextBlock block = view()->document()->findBlock(offset);
    const QString character = text(offset, offset + 1);
    if (!block.isValid() || character.isEmpty())
        return {};
    const QPointF blockTop
        = view()->document()->documentLayout()->blockBoundingRect(block).topLeft();
    const int inBlock = offset - block.position();
    const QTextLine line = block.layout()->lineForTextPosition(inBlock);
    if (!line.isValid())
        return {};
    const QFontMetrics metrics(formatAt(block, offset).font());
    const QRect inDocument(int(blockTop.x() + line.cursorToX(inBlock)),
        int(blockTop.y() + line.y() + line.ascent() + metrics.descent() - metrics.height()),
        metrics.horizontalAdvance(character), metrics.height());
    return inDocument.translated(view()->viewport()->mapToGlobal(QPoint(0, 0)) - scrollPosition());
}

int TextViewAccessible::offsetAtPoint(const QPoint &point) const
{
    const QPoint inDocument = view()->viewport()->mapFromGlobal(point) + scrollPosition();
    return view()->document()->documentLayout()->hitTest(inDocument, Qt::ExactHit);
}

// Scrolls as little as brings the text from `startIndex` up to `endIndex` into sight.
void TextViewAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    const QRect range = view()
                            ->cursorRect(cursorOver(startIndex, startIndex))
                            .united(view()->cursorRect(cursorOver(endIndex, endIndex)));
    const QRect shown = view()->viewport()->rect();
    const auto scroll = [](QScrollBar *bar, int low, int high, int shownLow, int shownHigh) {
        if (low < shownLow)
            bar->setValue(bar->value() + low - shownLow);
        else if (high > shownHigh)
            bar->setValue(bar->value() + qMin(high - shownHigh, low - shownLow));
    };
    scroll(view()->verticalScrollBar(), range.top(), range.bottom(), shown.top(), shown.bottom());
    scroll(view()->horizontalScrollBar(), range.left(), range.right(), shown.left(), shown.right());
}

QString TextViewAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    // -2 stands for the caret; the end of the text has the last character's attributes.
    if (offset == -2)
        offset = cursorPosition();
    const int count = characterCount();
    if (offset == -1 || offset == count)
        offset = count - 1;
    const QTextBlock block = view()->document()->findBlock(offset);
    if (offset < 0 || offset > count || !block.isValid()) {
        *startOffset = *endOffset = -1;
        return {};
    }
    std::tie(*startOffset, *endOffset) = formatRunAt(block, offset);
    return attributesOf(formatAt(block, offset), block);
}

void TextViewAccessible::deleteText(int startOffset, int endOffset)
{
    cursorOver(startOffset, endOffset).removeSelectedText();
}

void TextViewAccessible::insertText(int offset, const QString &text)
{
    cursorOver(offset, offset).insertText(text);
}

void TextViewAccessible::replaceText(int startOffset, int endOffset, const QString &text)
{
    cursorOver(startOffset, endOffset).insertText(text);
}

QTextEdit *TextViewAccessible::view() const
{
    return static_cast<QTextEdit *>(widget());
}

QTextCursor TextViewAccessible::cursorOver(int startOffset, int endOffset) const
{
    QTextCursor cursor = view()->textCursor();
    cursor.setPosition(startOffset);
    cursor.setPosition(endOffset, QTextCursor::KeepAnchor);
    return cursor;
}

QString TextViewAccessible::textOf(QPair<int, int> range, int *startOffset, int *endOffset) const
{
    std::tie(*startOffset, *endOffset) = range;
    return text(range.first, range.second);
}

QPoint TextViewAccessible::scrollPosition() const
{
    return { view()->horizontalScrollBar()->sliderPosition(),
        view()->verticalScrollBar()->sliderPosition() };
}
