// SPDX-License-Identifier: MIT
#include "content.h"

#include "stringextensions.h"
#include "text/textformat.h"
#include "text/verbatimtext.h"

#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace {

QTextDocument *newPaneDocument(QStringView text, QObject *parent)
{
    auto *document = new QTextDocument(parent);
    document->setDefaultFont(paneFont());
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    cursor.setBlockFormat(paragraphFormat(0.0));
    insertVerbatim(cursor, text, QTextCharFormat());
    document->setUndoRedoEnabled(true);
    document->setModified(false);
    return document;
}

// Refills a document without leaving undo history behind or marking it modified.
template<typename Fill>
void refill(QTextDocument &document, Fill fill)
{
    document.setUndoRedoEnabled(false);
    document.clear();
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    fill(cursor);
    cursor.endEditBlock();
    document.setUndoRedoEnabled(true);
    document.setModified(false);
}

} // namespace

Content::Content(
    const QString &doing, const QString &todo, const QString &distractions, QObject *parent)
    : QObject(parent)
    , m_doingString(newPaneDocument(doing, this))
    , m_todoString(newPaneDocument(todo, this))
    , m_distractionsString(newPaneDocument(distractions, this))
{ }

void Content::setDoingString(QTextDocument *document)
{
    replaceDocument(m_doingString, document, &Content::doingStringChanged);
}

void Content::setTodoString(QTextDocument *document)
{
    replaceDocument(m_todoString, document, &Content::todoStringChanged);
}

void Content::setDistractionsString(QTextDocument *document)
{
    replaceDocument(m_distractionsString, document, &Content::distractionsStringChanged);
}

void Content::replaceDocument(
    QTextDocument *&member, QTextDocument *document, void (Content::*changed)())
{
    Q_ASSERT(document);
    if (document == member)
        return;
    // A view may still show the old document until it hears of the new one.
    member->deleteLater();
    member = document;
    member->setParent(this);
    emit(this->*changed)();
}

ReadResult Content::readFileData(QByteArrayView bytes)
{
    FileSections sections;
    const ReadResult result = decodeFile(bytes, sections);
    if (!result.ok())
        return result;
    refill(*m_doingString, [&](QTextCursor &cursor) { joinLines(cursor, sections.doing); });
    refill(*m_todoString, [&](QTextCursor &cursor) { joinLines(cursor, sections.todo); });
    refill(*m_distractionsString, [&](QTextCursor &cursor) {
        cursor.setBlockFormat(paragraphFormat(0.0));
        insertVerbatim(cursor, sections.distractions, QTextCharFormat());
    });
    return result;
}

QByteArray Content::fileData() const
{
    return encodeFile(sections());
}

FileSections Content::sections() const
{
    return { lineItems(*m_doingString), lineItems(*m_todoString),
        verbatimText(*m_distractionsString) };
}
