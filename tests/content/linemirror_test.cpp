// SPDX-License-Identifier: MIT
// The line mirrors behind Content::snapshot(): after every kind of edit, with and without a layout
// on the documents, the snapshot gives the file bytes that reading the documents gives.
#include "content/content.h"
#include "content/stringextensions.h"
#include "fixtures.h"
#include "printers.h"
#include "text/textformat.h"
#include "text/verbatimtext.h"

#include <QAbstractTextDocumentLayout>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <functional>

namespace {

QByteArray fileDataOf(const ContentSnapshot &snapshot)
{
    QByteArray bytes;
    snapshot.appendFileData(bytes);
    return bytes;
}

void expectSnapshotMatches(const Content &content)
{
    EXPECT_EQ(fileDataOf(content.snapshot()), content.fileData());
}

// A cursor over [from, to) of a document.
QTextCursor selection(QTextDocument *document, int from, int to)
{
    QTextCursor cursor(document);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    return cursor;
}

QTextDocument *doing(Content &content)
{
    return content.doingString();
}

struct Edit
{
    const char *name;
    std::function<void(Content &)> apply;
};

const Edit edits[] = {
    { "type in a line", [](Content &c) { QTextCursor(doing(c)).insertText("x"); } },
    { "break a line",
        [](Content &c) { selection(doing(c), 3, 3).insertBlock(itemBlockFormat(2)); } },
    { "join two lines", [](Content &c) { selection(doing(c), 3, 4).removeSelectedText(); } },
    { "remove lines",
        [](Content &c) {
            const int end = doing(c)->findBlockByNumber(3).position() + 1;
            selection(doing(c), 2, end).removeSelectedText();
        } },
    { "complete a line",
        [](Content &c) { selection(doing(c), 4, 9).mergeCharFormat(completionFormat(true)); } },
    { "change a level",
        [](Content &c) { selection(doing(c), 5, 5).setBlockFormat(itemBlockFormat(7)); } },
    { "undo and redo a removal",
        [](Content &c) {
            selection(doing(c), 1, doing(c)->characterCount() - 2).removeSelectedText();
            doing(c)->undo();
            doing(c)->redo();
            doing(c)->undo();
        } },
    { "paste lines with kept characters",
        [](Content &c) {
            QTextCursor cursor = selection(c.distractionsString(), 2, 6);
            insertVerbatim(cursor, u"p\r\nq\u2029r\n", QTextCharFormat());
        } },
    { "empty a pane",
        [](Content &c) {
            selection(c.todoString(), 0, c.todoString()->characterCount() - 1).removeSelectedText();
        } },
    { "break a Distractions line at its start",
        [](Content &c) { QTextCursor(c.distractionsString()).insertText("new\n"); } },
    { "join the Distractions lines",
        [](Content &c) {
            QTextDocument *pane = c.distractionsString();
            const QString text = QStringLiteral("one\rtwo three");
            selection(pane, 0, pane->characterCount() - 1).insertText(text);
        } },
    { "replace the whole text by one line",
        [](Content &c) { c.distractionsString()->setPlainText("all new"); } },
    { "read a file",
        [](Content &c) {
            ASSERT_TRUE(succeeded(c.readFileData(documentFile("- n\n    - ~~m~~", "o", ""))));
        } },
    { "replace a document",
        [](Content &c) {
            auto *document = new QTextDocument;
            QTextCursor(document).insertText("fresh\n");
            c.setTodoString(document);
        } },
};

void PrintTo(const Edit &edit, std::ostream *os)
{
    *os << edit.name;
}

class LineMirrorEdit : public testing::TestWithParam<std::tuple<Edit, bool>>
{};

TEST_P(LineMirrorEdit, SnapshotMatchesTheDocuments)
{
    const auto &[edit, laidOut] = GetParam();
    Content content("", "", "");
    const QByteArray file = documentFile("- first\n    - second\n        - ~~third~~\n- fourth\n- ",
        "a\nb\n", "one\r\ntwo\n\nthree");
    ASSERT_TRUE(content.readFileData(file).ok());
    if (laidOut) {
        for (QTextDocument *pane :
            { content.doingString(), content.todoString(), content.distractionsString() })
            pane->documentLayout();
    }
    expectSnapshotMatches(content);
    edit.apply(content);
    expectSnapshotMatches(content);
}

INSTANTIATE_TEST_SUITE_P(Edits, LineMirrorEdit,
    testing::Combine(testing::ValuesIn(edits), testing::Bool()), [](const auto &info) {
        QString name = QString::fromLatin1(std::get<0>(info.param).name);
        name.replace(u' ', u'_');
        return (name + (std::get<1>(info.param) ? "_laid_out" : "_unlaid")).toStdString();
    });

// Random edits over a text of several chunks, so that chunks fill, split and empty; a snapshot
// taken now and then is kept, as the recovery file's writer keeps one, and must not change.
TEST(LineMirror, RandomEditsKeepTheSnapshotInStep)
{
    QString text;
    for (int line = 0; line < 1500; ++line)
        text += QStringLiteral("line %1\n").arg(line);
    Content content(text, "", "");
    QTextDocument *pane = content.doingString();
    pane->documentLayout();
    QRandomGenerator random(7);
    for (int step = 0; step < 400; ++step) {
        const int size = pane->characterCount() - 1;
        const int from = random.bounded(size + 1);
        const int to = qMin(size, from + random.bounded(step % 5 == 0 ? 8000 : 20));
        QTextCursor cursor = selection(pane, from, to);
        if (step % 3 == 0)
            cursor.insertText(QStringLiteral("a\nb\n").repeated(random.bounded(1, 300)));
        else if (step % 3 == 1)
            cursor.removeSelectedText();
        else
            cursor.mergeCharFormat(completionFormat(random.bounded(2) == 1));
        if (step % 50 == 0) {
            const ContentSnapshot kept = content.snapshot();
            const QByteArray before = fileDataOf(kept);
            QTextCursor(pane).insertText("z\n");
            EXPECT_EQ(fileDataOf(kept), before);
        }
        if (step % 20 == 0)
            pane->undo();
        expectSnapshotMatches(content);
        if (testing::Test::HasFailure())
            FAIL() << "step " << step;
    }
}

// How many lines a mirror read from its document, through the one that counts them.
int linesRead = 0;

ListItem countedLine(const QTextBlock &block)
{
    ++linesRead;
    return lineItem(block);
}

QList<ListItem> itemsOf(const LineMirror &lines)
{
    QList<ListItem> items;
    for (const QList<ListItem> &chunk : lines.chunks())
        items.append(chunk);
    return items;
}

// A view that shows a document gives it a layout, which tells of the whole text as new; the
// mirror of a large text must not read every line again for it.
TEST(LineMirror, AViewsLayoutReadsNoLineAgain)
{
    QTextDocument document;
    QTextCursor(&document).insertText(QStringLiteral("line\n").repeated(2000));
    LineMirror lines(&document, countedLine);
    linesRead = 0;
    document.documentLayout();
    EXPECT_EQ(linesRead, 0);
    QTextCursor(&document).insertText("x");
    EXPECT_EQ(linesRead, 1);
    EXPECT_EQ(itemsOf(lines), lineItems(document) << ListItem());
}

// A mirror without a document follows none of its edits; given the document again, it reads each
// line once.
TEST(LineMirror, AMirrorSetAsideReadsTheDocumentOnceWhenGivenItAgain)
{
    QTextDocument document;
    document.documentLayout();
    LineMirror lines(&document, countedLine);
    lines.setDocument(nullptr);
    EXPECT_TRUE(itemsOf(lines).isEmpty());
    linesRead = 0;
    QTextCursor cursor(&document);
    for (int line = 0; line < 50; ++line)
        cursor.insertText(QStringLiteral("line %1\n").arg(line));
    EXPECT_EQ(linesRead, 0);
    lines.setDocument(&document);
    EXPECT_EQ(linesRead, 51);
    EXPECT_EQ(itemsOf(lines), lineItems(document) << ListItem());
}

} // namespace
