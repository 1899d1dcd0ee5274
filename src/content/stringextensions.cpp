// SPDX-License-Identifier: MIT
#include "stringextensions.h"

#include "text/graphemes.h"
#include "text/textformat.h"
#include "text/verbatimtext.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

namespace {

constexpr QLatin1String completionMark("~~");
constexpr QLatin1String itemMarker("- ");

// The item of a text that may stand between completion marks. The marks are compared as
// UTF-16 units, so that a combining mark that begins or ends a completed text stays with that
// text instead of merging into a tilde; "~~" and "~~~" are too short to hold both marks.
ListItem unmarkCompletion(QStringView text, qint64 level)
{
    const bool completed = text.size() >= 2 * completionMark.size()
        && text.startsWith(completionMark) && text.endsWith(completionMark);
    if (completed)
        text = text.sliced(completionMark.size(), text.size() - 2 * completionMark.size());
    return ListItem { level, completed, text.toString() };
}

QString markCompletion(const ListItem &item)
{
    return item.completed ? completionMark + item.text + completionMark : item.text;
}

} // namespace

QList<QTextBlock> splitLines(const QTextDocument &document)
{
    QList<QTextBlock> lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        lines.append(block);
    if (lines.last().length() == 1)
        lines.removeLast();
    return lines;
}

void joinLines(QTextCursor &cursor, const QList<ListItem> &items)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        const ListItem &item = items[i];
        if (i == 0)
            cursor.setBlockFormat(itemBlockFormat(item.level));
        else
            cursor.insertBlock(itemBlockFormat(item.level), QTextCharFormat());
        insertVerbatim(cursor, item.text, completionFormat(item.completed));
    }
}

ListItem parseDoingLine(QStringView line)
{
    qsizetype spaces = 0;
    while (spaces < line.size() && line[spaces] == u' ')
        ++spaces;
    // The marker is two user-perceived characters, whatever they are. When it is the marker
    // this program writes, exactly its two units go, so that a combining mark at the start
    // of the text is not taken into the marker's blank.
    const qsizetype textStart = line.sliced(spaces).startsWith(itemMarker)
        ? spaces + itemMarker.size()
        : graphemeEnd(line, spaces + 2);
    return unmarkCompletion(line.sliced(textStart), spaces / 4);
}

ListItem parseTodoLine(QStringView line)
{
    return unmarkCompletion(line, 0);
}

QString formatDoingLine(const ListItem &item)
{
    const qint64 level = qBound(qint64(0), item.level, maxLevel);
    return QString(qsizetype(level * 4), u' ') + itemMarker + markCompletion(item);
}

QString formatTodoLine(const ListItem &item)
{
    return markCompletion(item);
}

qint64 lineIndentLevel(const QTextBlock &line)
{
    // An empty line holds no text to carry a paragraph format.
    return line.length() > 1 ? levelOfHeadIndent(headIndent(line)) : 0;
}

bool isCompletedLine(const QTextBlock &line)
{
    for (auto it = line.begin(); !it.atEnd(); ++it) {
        if (it.fragment().charFormat().fontStrikeOut())
            return true;
    }
    return false;
}

ListItem lineItem(const QTextBlock &line)
{
    return ListItem { lineIndentLevel(line), isCompletedLine(line), verbatimText(line) };
}

QList<ListItem> lineItems(const QTextDocument &document)
{
    QList<ListItem> items;
    for (const QTextBlock &line : splitLines(document))
        items.append(lineItem(line));
    return items;
}
