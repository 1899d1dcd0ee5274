// SPDX-License-Identifier: MIT
#include "content/content.h"
#include "content/stringextensions.h"
#include "fixtures.h"
#include "printers.h"
#include "text/textformat.h"
#include "text/verbatimtext.h"

#include <QFile>
#include <QFont>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// Checks that Content carries three texts between file bytes and QTextDocuments without loss.
// Bytes go in through readFileData, list levels and strike-outs become formats in the documents,
// and fileData turns the documents back into bytes. The tests compare the plain texts, the formats
// and the written bytes, the last against literal files, the bytes read or an earlier writing.
// They also cover refused input, undo and modified state, and replacing a document through its
// property.
QStringList texts(const Content &content)
{
    return { verbatimText(*content.doingString()), verbatimText(*content.todoString()),
        verbatimText(*content.distractionsString()) };
}

TEST(Content, StartsFromThreePlainTexts)
{
    const Content content("a\n\nb", "c\r", "d\n");
    EXPECT_EQ(texts(content), (QStringList { "a\n\nb", "c\r", "d\n" }));
    EXPECT_EQ(content.separator().size(), 68);
    EXPECT_EQ(content.doingString()->defaultFont(), paneFont());
    // Each Doing line is written as an item, even the empty one in the middle, while the other two
    // texts go out without markers and keep their ending "\r" and "\n".
    EXPECT_EQ(content.fileData(), documentFile("- a\n- \n- b", "c\r", "d\n"));
    EXPECT_FALSE(content.doingString()->isUndoAvailable());
    EXPECT_FALSE(content.doingString()->isModified());
    EXPECT_FALSE(content.todoString()->isModified());
}

TEST(Content, EmptyContentWritesTwoSeparators)
{
    // With no text at all only the separators remain: 2 * 68 = 136.
    EXPECT_EQ(Content("", "", "").fileData().size(), 136);
    EXPECT_EQ(Content("\n", "", "").fileData(), documentFile("- ", "", ""));
    EXPECT_EQ(Content("a\n\n", "a\n\n", "").fileData(), documentFile("- a\n- ", "a\n", ""));
}

TEST(Content, ReadsMarkupIntoFormats)
{
    Content content("", "", "");
    ASSERT_TRUE(content.readFileData(fixture("sample.quillfold")).ok());
    const QTextDocument &doing = *content.doingString();
    ASSERT_EQ(doing.blockCount(), 2);
    EXPECT_EQ(lineItem(doing.firstBlock()), (ListItem { 0, false, "Write the summary" }));
    EXPECT_EQ(lineItem(doing.lastBlock()), (ListItem { 1, true, "Find the figures" }));
    // One level of nesting is a head indent of 15.
    EXPECT_EQ(headIndent(doing.lastBlock()), 15.0);
    EXPECT_EQ(
        lineItem(content.todoString()->firstBlock()), (ListItem { 0, true, "Call the printer" }));
    const QTextDocument &distractions = *content.distractionsString();
    EXPECT_EQ(verbatimText(distractions), "Look up the train times\npay the gas bill");
    for (QTextBlock block = distractions.begin(); block.isValid(); block = block.next()) {
        EXPECT_EQ(block.blockFormat().bottomMargin(), paragraphSpacing);
        EXPECT_EQ(headIndent(block), 0.0);
    }
    EXPECT_EQ(content.fileData(), fixture("sample.quillfold"));
}

TEST(Content, ReadingLeavesNoUndoHistoryAndNothingModified)
{
    Content content("x", "y", "z");
    // Set beforehand, so that the check below fails unless reading clears the flag.
    content.doingString()->setModified(true);
    ASSERT_TRUE(content.readFileData(fixture("sample.quillfold")).ok());
    for (const QTextDocument *document :
        { content.doingString(), content.todoString(), content.distractionsString() }) {
        EXPECT_FALSE(document->isUndoAvailable());
        EXPECT_FALSE(document->isModified());
        // Having no history must not come from undo being left switched off: later edits still
        // have to be undoable.
        EXPECT_TRUE(document->isUndoRedoEnabled());
    }
}

TEST(Content, ReadingAgainReplacesTheTexts)
{
    Content content("", "", "");
    ASSERT_TRUE(content.readFileData(fixture("sample.quillfold")).ok());
    // Four leading spaces make level 1 and the tildes mark the item struck out, so neither appears
    // in the plain text "a".
    ASSERT_TRUE(content.readFileData(documentFile("    - ~~a~~", "", "b")).ok());
    EXPECT_EQ(texts(content), (QStringList { "a", "", "b" }));
    EXPECT_EQ(lineItem(content.doingString()->firstBlock()), (ListItem { 1, true, "a" }));
    EXPECT_EQ(content.fileData(), documentFile("    - ~~a~~", "", "b"));
}

TEST(Content, RefusedFileLeavesTheTextsAsTheyWere)
{
    const QByteArray refused[] = { "no separators",
        QByteArray("\xFF") + fixture("sample.quillfold"), "- a" + sectionSeparator().toUtf8() };
    for (const QByteArray &bytes : refused) {
        Content content("a", "b", "c");
        const Result<> read = content.readFileData(bytes);
        EXPECT_FALSE(read.ok());
        EXPECT_FALSE(read.error().isEmpty());
        EXPECT_EQ(texts(content), (QStringList { "a", "b", "c" }));
    }
}

TEST(Content, EveryCharacterSurvivesTheDocuments)
{
    // These are characters a QTextDocument may treat specially: U+2029 separates paragraphs,
    // U+2028 breaks a line, U+FDD0 and U+FDD1 delimit frames inside Qt, U+FFFC stands for an
    // object, and toPlainText() turns U+00A0 into a space.
    const QString awkward = QStringLiteral("\r\u2028\u2029\u00A0\t\v\f") + QChar(0)
        + QStringLiteral("\U0001F469\u200D\U0001F4BB e\u0301\uFFFC\uFDD0\uFDD1");
    const QByteArray bytes = documentFile(
        "- " + awkward + "\n    - ~~" + awkward + "~~", awkward, awkward + "\r\n" + awkward + "\n");
    Content content("", "", "");
    ASSERT_TRUE(content.readFileData(bytes).ok());
    // Only the line feed between the two items may start a block; a "\r" or U+2029 that split one
    // would give more.
    EXPECT_EQ(content.doingString()->blockCount(), 2);
    EXPECT_EQ(content.fileData(), bytes);
}

// A level lives in the documents as a head indent; however deep, up to the deepest a file
// of the largest size read can hold, its line must be written back as it was read.
TEST(Content, DeepLevelsSurviveTheDocumentsByteForByte)
{
    const QByteArray rest = documentFile("- ~~x~~\n- y", "t", "d");
    // A level costs four bytes, so the division rounds down to the last level that still fits; the
    // assertion below proves that one more would exceed the limit.
    const qint64 deepest = (maxFileSize - rest.size()) / 4;
    ASSERT_GT(rest.size() + (deepest + 1) * 4, maxFileSize);
    for (const qint64 level : { qint64(4097), qint64(5000), deepest }) {
        const QByteArray bytes = QByteArray(qsizetype(level * 4), ' ') + rest;
        Content content("", "", "");
        ASSERT_TRUE(content.readFileData(bytes).ok()) << level;
        EXPECT_EQ(lineItem(content.doingString()->firstBlock()), (ListItem { level, true, "x" }));
        // Compared as a bool, so that a failure prints the level and not the whole of a very large
        // file.
        EXPECT_TRUE(content.fileData() == bytes) << level;
    }
}

TEST(Content, SettersReplaceTheDocumentAndTellObservers)
{
    Content content("a", "b", "c");
    QSignalSpy changed(&content, &Content::todoStringChanged);
    auto *document = new QTextDocument;
    document->setPlainText("new");
    // Goes through the meta-object by name, which also checks that the property is writable and
    // takes a QTextDocument pointer.
    ASSERT_TRUE(content.setProperty("todoString", QVariant::fromValue(document)));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(content.todoString(), document);
    // The content becomes the parent and so deletes the document, which is why the test never
    // does.
    EXPECT_EQ(document->parent(), &content);
    EXPECT_EQ(content.property("todoString").value<QTextDocument *>(), document);
    EXPECT_EQ(content.fileData(), documentFile("- a", "new", "c"));
}

// Builds a file from lines with and without markers, nested, struck out or holding unusual
// separators, so that they also turn up in sections where they are plain text.
QByteArray randomFile(QRandomGenerator &random)
{
    static const QStringList lines = { "- a", "    - ~~b~~", "        - c\r", "- ", "x", "",
        "~~d~~", "  - \U0001F600e\u0301", "- \u2029\u2028" };
    QStringList sections[3];
    for (QStringList &section : sections) {
        // Draws 0 to 4 lines, so a section can be empty; Doing then gets one more below.
        for (int i = random.bounded(5); i > 0; --i)
            section.append(lines[random.bounded(lines.size())]);
    }
    // An empty last Doing item comes back only as the line feed before it, so each reading
    // would drop one more; a generated Doing text ends with a task.
    sections[0].append("- end");
    return documentFile(sections[0].join('\n'), sections[1].join('\n'), sections[2].join('\n'));
}

TEST(Content, WriteReadWriteThroughDocumentsGivesTheSameBytes)
{
    // The fixed seed gives the same 300 files in each run, so a failing round can be repeated.
    QRandomGenerator random(1215);
    for (int round = 0; round < 300; ++round) {
        Content first("", "", "");
        ASSERT_TRUE(first.readFileData(randomFile(random)).ok());
        const QByteArray written = first.fileData();
        Content second("", "", "");
        ASSERT_TRUE(second.readFileData(written).ok());
        // Compared with the first writing, not with the random input, which need not be in the
        // form that fileData gives it.
        ASSERT_EQ(second.fileData(), written);
    }
}

} // namespace
