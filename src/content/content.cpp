// SPDX-License-Identifier: MIT
#include "content.h"

#include "stringextensions.h"
#include "text/textformat.h"
#include "text/verbatimtext.h"

#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <utility>

namespace {

QTextDocument *newPaneDocument(const QString &text, QObject *parent)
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

// A Distractions line is its text alone.
ListItem textLine(const QTextBlock &line)
{
    return ListItem { 0, false, verbatimText(line) };
}

// Refills a document without leaving undo history behind or marking it modified. Its mirror
// does not follow the edits one by one: it reads the lines once they are all in.
template<typename Fill>
void refill(QTextDocument &document, LineMirror &lines, Fill fill)
{
    lines.setDocument(nullptr);
    document.setUndoRedoEnabled(false);
    document.clear();
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    fill(cursor);
    cursor.endEditBlock();
    document.setUndoRedoEnabled(true);
    document.setModified(false);
    lines.setDocument(&document);
}

} // namespace

Content::Content(
    const QString &doing, const QString &todo, const QString &distractions, QObject *parent)
    : QObject(parent)
    , m_doingString(newPaneDocument(doing, this))
    , m_todoString(newPaneDocument(todo, this))
    , m_distractionsString(newPaneDocument(distractions, this))
    , m_doingLines(new LineMirror(m_doingString, lineItem, this))
    , m_todoLines(new LineMirror(m_todoString, lineItem, this))
    , m_distractionsLines(new LineMirror(m_distractionsString, textLine, this))
{}

void Content::setDoingString(QTextDocument *document)
{
    replaceDocument(m_doingString, m_doingLines, document, &Content::doingStringChanged);
}

void Content::setTodoString(QTextDocument *document)
{
    replaceDocument(m_todoString, m_todoLines, document, &Content::todoStringChanged);
}

void Content::setDistractionsString(QTextDocument *document)
{
    replaceDocument(
        m_distractionsString, m_distractionsLines, document, &Content::distractionsStringChanged);
}

void Content::replaceDocument(
    QTextDocument *&member, LineMirror *lines, QTextDocument *document, void (Content::*changed)())
{
    Q_ASSERT(document);
    if (document == member)
        return;
    // A view may still show the old document until it hears of the new one.
    member->deleteLater();
    member = document;
    member->setParent(this);
    lines->setDocument(member);
    emit(this->*changed)();
}

Result<> Content::readFileData(QByteArrayView bytes)
{
    return readSections(decodeFile(bytes));
}

Result<> Content::readFileData(QByteArray &&bytes)
{
    // The bytes go with the end of this statement, before the documents are filled.
    Result<FileSections> sections = decodeFile(std::exchange(bytes, QByteArray()));
    return readSections(std::move(sections));
}

// The Distractions text goes into its document in one piece, not copied first, and is dropped
// before the mirror reads the lines back: the text is never held three times over.
Result<> Content::readSections(Result<FileSections> decoded)
{
    if (!decoded.ok())
        return Unexpected(decoded.error());
    FileSections &sections = decoded.value();
    refill(*m_doingString, *m_doingLines,
        [&](QTextCursor &cursor) { joinLines(cursor, sections.doing); });
    refill(*m_todoString, *m_todoLines,
        [&](QTextCursor &cursor) { joinLines(cursor, sections.todo); });
    refill(*m_distractionsString, *m_distractionsLines, [&](QTextCursor &cursor) {
        cursor.setBlockFormat(paragraphFormat(0.0));
        insertVerbatim(cursor, std::exchange(sections.distractions, QString()), QTextCharFormat());
    });
    return {};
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

ContentSnapshot Content::snapshot() const
{
    return { m_doingLines->chunks(), m_todoLines->chunks(), m_distractionsLines->chunks() };
}
