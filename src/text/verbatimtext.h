// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QTextCharFormat>

class QTextBlock;
class QTextCursor;
class QTextDocument;

/// Inserts `text` at the cursor with `format`, replacing its selection, as one undo step,
/// keeping every character. Line feeds start new blocks. Characters that QTextDocument would
/// otherwise turn into block breaks (carriage return, paragraph separator, the frame marks) are
/// stored as visible stand-ins that remember the character they stand for.
void insertVerbatim(QTextCursor &cursor, QStringView text, const QTextCharFormat &format);

/// The same for a string, which goes into the document as it is, not copied first, when it holds
/// no character that needs a stand-in: a large text is then never held twice over.
void insertVerbatim(QTextCursor &cursor, const QString &text, const QTextCharFormat &format);

/// The format for text typed or pasted next to a stand-in: its format without the mark of a
/// stand-in, so that the text is kept as typed.
QTextCharFormat typingFormat(QTextCharFormat format);

/// The block's text with every stand-in turned back into its character; no line feed.
QString verbatimText(const QTextBlock &block);

/// The document's text with stand-ins turned back, blocks joined by line feeds.
QString verbatimText(const QTextDocument &document);

/// The text between two positions of the document, stand-ins turned back, blocks joined by
/// line feeds.
QString verbatimText(const QTextDocument &document, int from, int to);
