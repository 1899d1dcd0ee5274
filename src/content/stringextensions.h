// SPDX-License-Identifier: MIT
#pragma once

#include "listitem.h"

#include <QList>
#include <QStringView>
#include <QTextBlock>

class QTextCursor;
class QTextDocument;

/// The lines of a pane document as the list model sees them: every block but a final empty
/// one, so an empty document has no lines and one trailing line feed starts no further line.
QList<QTextBlock> splitLines(const QTextDocument &document);

/// Inserts the items at the cursor, one block each with the item's level and completion,
/// parted by line feeds that carry no attributes.
void joinLines(QTextCursor &cursor, const QList<ListItem> &items);

/// A Doing file line read as an item: 4 leading spaces per level, a two-character marker,
/// then the text, between "~~" pairs when completed.
ListItem parseDoingLine(QStringView line);

/// A Todo file line read as an item: the text, between "~~" pairs when completed.
ListItem parseTodoLine(QStringView line);

/// The Doing file line of an item.
QString formatDoingLine(const ListItem &item);

/// The Todo file line of an item.
QString formatTodoLine(const ListItem &item);

/// The level of a line: its head indent in indent widths, truncated toward zero; 0 for an
/// empty line.
qint64 lineIndentLevel(const QTextBlock &line);

/// Whether any part of the line is struck out.
bool isCompletedLine(const QTextBlock &line);

/// A line of a pane document as an item: level, completion and verbatim text.
ListItem lineItem(const QTextBlock &line);

/// The lines of a pane document (splitLines) as items.
QList<ListItem> lineItems(const QTextDocument &document);
