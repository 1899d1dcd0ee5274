// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QTextCursor>

class Content;
class QTextEdit;

/// A document file of about `size` bytes: 2,000 Doing tasks at mixed levels, 2,000 Todo items
/// and Distractions for the rest.
QByteArray generatedDocument(qsizetype size);

/// A document file whose Doing text is about `size` bytes of tasks at mixed levels, every
/// third one completed.
QByteArray doingDocument(qsizetype size);

/// A document file of about `size` bytes whose Distractions are lines of made-up words, none
/// of them in a dictionary.
QByteArray misspelledDocument(qsizetype size);

/// Fills `content` with a document file; a refused one ends the run, as nothing it measured
/// would mean anything.
void readDocument(Content &content, QByteArray bytes);

/// Undoes what a benchmark iteration did, down to `undoSteps` undo steps, and puts the caret at
/// `caret` again (the end unless told), so that every timed key meets the text as it was. The
/// Doing pane reads its list model again when the undo changed its lines, as it does for the
/// user; a typed character changes none, and reading 1 MiB of tasks after each would make the
/// run last long.
void restore(QTextEdit *edit, int undoSteps, QTextCursor::MoveOperation caret = QTextCursor::End);
