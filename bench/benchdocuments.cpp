// SPDX-License-Identifier: MIT
#include "benchdocuments.h"

#include "content/content.h"
#include "content/filecodec.h"
#include "content/stringextensions.h"
#include "editors/doingtextview.h"

#include <QCoreApplication>
#include <QTextEdit>

QByteArray generatedDocument(qsizetype size)
{
    FileSections sections;
    for (int i = 0; i < 2000; ++i) {
        sections.doing.append(
            { i % 5, i % 3 == 0, QStringLiteral("task %1 for 25m, call 😀").arg(i) });
        sections.todo.append({ 0, i % 4 == 0, QStringLiteral("later %1: café and tea").arg(i) });
    }
    const QString paragraph
        = QStringLiteral("A note about something that came up, ünïcödé and 🚲 included.\n");
    const qsizetype listBytes = encodeFile(sections).size();
    // The lists are encoded alone first, to learn how many bytes remain. Dividing by the UTF-8
    // length counts bytes, not QChars; when `size` is below listBytes, the count is zero or
    // negative and repeated() gives an empty text.
    sections.distractions = paragraph.repeated((size - listBytes) / paragraph.toUtf8().size());
    return encodeFile(sections);
}

QByteArray doingDocument(qsizetype size)
{
    FileSections sections;
    for (qsizetype i = 0, written = 0; written < size; ++i) {
        sections.doing.append({ i % 4, i % 3 == 0, QStringLiteral("task %1 for 25m").arg(i) });
        // The 1 is for the line break. The loop ends with the task that reaches `size`, so 0 gives
        // no tasks.
        written += formatDoingLine(sections.doing.last()).size() + 1;
    }
    return encodeFile(sections);
}

QByteArray misspelledDocument(qsizetype size)
{
    static const char16_t *const syllables[]
        = { u"blo", u"rf", u"qua", u"zzi", u"mek", u"tra", u"vol", u"pu", u"snu", u"gh" };
    FileSections sections;
    for (qsizetype word = 0; sections.distractions.size() < size; ++word) {
        for (qsizetype rest = word + 100; rest > 0; rest /= 10)
            sections.distractions += QStringView(syllables[rest % 10]);
        sections.distractions += word % 10 == 9 ? u'\n' : u' ';
    }
    return encodeFile(sections);
}

void readDocument(Content &content, QByteArray bytes)
{
    if (const Result<> read = content.readFileData(std::move(bytes)); !read.ok())
        qFatal("the benchmark's document was refused: %s", qPrintable(read.error()));
}

void restore(QTextEdit *edit, int undoSteps, QTextCursor::MoveOperation caret)
{
    // Counted before the undo: taking back a Return goes from n + 1 lines to n, which leads to
    // undoOccurred() below.
    const int lines = edit->document()->blockCount();
    while (edit->document()->availableUndoSteps() > undoSteps)
        edit->undo();
    auto *doing = qobject_cast<DoingTextView *>(edit);
    if (doing && edit->document()->blockCount() != lines)
        doing->undoOccurred();
    edit->moveCursor(caret);
    // Handles what the undo and the caret move left pending, so that it does not run within the
    // next timed key.
    QCoreApplication::processEvents();
}
