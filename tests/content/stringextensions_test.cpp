// SPDX-License-Identifier: MIT
#include "content/stringextensions.h"
#include "printers.h"
#include "text/textformat.h"
#include "text/verbatimtext.h"

#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <limits>

namespace {

struct LineCase
{
    const char16_t *line;
    ListItem item;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LineCase. A failure then names the line itself.
void PrintTo(const LineCase &c, std::ostream *os)
{
    *os << '"' << QString::fromUtf16(c.line).toStdString() << '"';
}

// The level is the number of leading spaces divided by four and rounded down: 3 spaces give 0, 6
// give 1, 8 give 2. A tab is no indentation and counts as a character of the marker.
class ParseDoingLine : public ::testing::TestWithParam<LineCase>
{};

TEST_P(ParseDoingLine, ReadsLevelCompletionAndText)
{
    EXPECT_EQ(parseDoingLine(QStringView(GetParam().line)), GetParam().item);
}

// After the spaces two characters are dropped, whatever they are: "abc" leaves "c". An accented
// letter or an emoji with a skin tone counts as one character, yet after "- " a combining accent
// stays with the text and does not take the space along. Completion needs a separate "~~" at each
// end, so "~~~" is plain text and "~~~~" is a completed empty item.
INSTANTIATE_TEST_SUITE_P(Cases, ParseDoingLine,
    ::testing::Values(LineCase { u"- a", { 0, false, "a" } },
        LineCase { u"    - ~~b~~", { 1, true, "b" } }, LineCase { u"   - c", { 0, false, "c" } },
        LineCase { u"      - d", { 1, false, "d" } },
        LineCase { u"        -  e ", { 2, false, " e " } }, LineCase { u"x", { 0, false, "" } },
        LineCase { u"abc", { 0, false, "c" } }, LineCase { u"   ", { 0, false, "" } },
        LineCase { u"\t- a", { 0, false, " a" } }, LineCase { u"e\u0301bc", { 0, false, "c" } },
        LineCase { u"\U0001F44D\U0001F3FD- x", { 0, false, " x" } },
        LineCase { u"- ~~a", { 0, false, "~~a" } }, LineCase { u"- ~~", { 0, false, "~~" } },
        LineCase { u"- ~~~", { 0, false, "~~~" } }, LineCase { u"- ~~~~", { 0, true, "" } },
        LineCase { u"- ~~a~~b", { 0, false, "~~a~~b" } },
        LineCase { u"- a\r", { 0, false, "a\r" } },
        LineCase { u"- \u0301a", { 0, false, QString::fromUtf16(u"\u0301a") } },
        LineCase { u"- ~~\u0301a~~", { 0, true, QString::fromUtf16(u"\u0301a") } }));

class ParseTodoLine : public ::testing::TestWithParam<LineCase>
{};

TEST_P(ParseTodoLine, ReadsCompletionAndText)
{
    EXPECT_EQ(parseTodoLine(QStringView(GetParam().line)), GetParam().item);
}

INSTANTIATE_TEST_SUITE_P(Cases, ParseTodoLine,
    ::testing::Values(LineCase { u"a", { 0, false, "a" } },
        LineCase { u"~~a b~~", { 0, true, "a b" } }, LineCase { u"  a", { 0, false, "  a" } },
        LineCase { u"    - a", { 0, false, "    - a" } }, LineCase { u"~~a", { 0, false, "~~a" } },
        LineCase { u"~~~", { 0, false, "~~~" } }, LineCase { u"~~~~", { 0, true, "" } }));

TEST(FormatLine, WritesMarkupForLevelAndCompletion)
{
    EXPECT_EQ(formatDoingLine({ 0, false, "a" }), "- a");
    EXPECT_EQ(formatDoingLine({ 2, true, "b" }), "        - ~~b~~");
    EXPECT_EQ(formatDoingLine({ 0, false, "" }), "- ");
    EXPECT_EQ(formatDoingLine({ -3, false, "c" }), "- c");
    EXPECT_EQ(formatTodoLine({ 0, false, "  a" }), "  a");
    EXPECT_EQ(formatTodoLine({ 0, true, "b" }), "~~b~~");
    EXPECT_EQ(formatTodoLine({ 0, false, "" }), "");
}

TEST(FormatLine, CutsOnlyLevelsBeyondTheDeepest)
{
    const QString deepest = formatDoingLine({ maxLevel, false, "x" });
    // Four spaces for each level, then the three characters of "- x".
    EXPECT_EQ(deepest.size(), maxLevel * 4 + 3);
    EXPECT_TRUE(deepest.startsWith("    ") && deepest.endsWith(" - x"));
    EXPECT_TRUE(formatDoingLine({ maxLevel + 1, false, "x" }) == deepest);
}

TEST(FormatLine, WrittenLinesReadBack)
{
    // The text "~~" survives because it is too short to be read as completed. An open item with
    // "~~a~~" would not come back, as its text is the same as the markup of a completed "a".
    const ListItem items[] = { { 0, false, "" }, { 3, true, "x" }, { 1, false, " lead" },
        { 0, true, QString::fromUtf16(u"\u0301\U0001F600") }, { 5, false, "~~" } };
    for (const ListItem &item : items) {
        EXPECT_EQ(parseDoingLine(formatDoingLine(item)), item) << item.text.toStdString();
        EXPECT_EQ(parseTodoLine(formatTodoLine(item)), (ListItem { 0, item.completed, item.text }));
    }
}

QTextDocument *documentOf(const QString &text, QObject *parent)
{
    auto *document = new QTextDocument(parent);
    QTextCursor cursor(document);
    // QTextCursor::insertText would start a new block at a carriage return, and the case "a\rb"
    // expects one line.
    insertVerbatim(cursor, text, QTextCharFormat());
    return document;
}

QStringList lineTexts(const QList<QTextBlock> &lines)
{
    QStringList texts;
    for (const QTextBlock &line : lines)
        texts.append(verbatimText(line));
    return texts;
}

struct SplitCase
{
    const char *name;
    QString text;
    QStringList lines;
};

class SplitLinesTest : public ::testing::TestWithParam<SplitCase>
{};

TEST_P(SplitLinesTest, DropsOnlyAFinalEmptyLine)
{
    QObject owner;
    EXPECT_EQ(lineTexts(splitLines(*documentOf(GetParam().text, &owner))), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Texts, SplitLinesTest,
    ::testing::Values(SplitCase { "Empty", "", {} }, SplitCase { "OneLine", "a", { "a" } },
        SplitCase { "OneLineEnded", "a\n", { "a" } }, SplitCase { "OneEmptyLine", "\n", { "" } },
        SplitCase { "EmptyLineBetween", "a\n\nb", { "a", "", "b" } },
        SplitCase { "EmptyLineLast", "a\n\n", { "a", "" } },
        SplitCase { "EmptyLinesFirst", "\n\na", { "", "", "a" } },
        SplitCase { "CarriageReturnInALine", "a\rb", { "a\rb" } }),
    caseName);

struct IndentCase
{
    const char *name;
    qreal indent;
    qint64 level;
};

class LineIndentLevelTest : public ::testing::TestWithParam<IndentCase>
{};

TEST_P(LineIndentLevelTest, TruncatesHeadIndentTowardZero)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextBlockFormat format;
    format.setLeftMargin(GetParam().indent);
    cursor.setBlockFormat(format);
    cursor.insertText("x");
    EXPECT_EQ(lineIndentLevel(document.firstBlock()), GetParam().level);
}

INSTANTIATE_TEST_SUITE_P(Indents, LineIndentLevelTest,
    ::testing::Values(IndentCase { "None", 0.0, 0 }, IndentCase { "BelowOneLevel", 14.9, 0 },
        IndentCase { "OneLevel", 15.0, 1 }, IndentCase { "HalfPastOneLevel", 22.5, 1 },
        IndentCase { "BelowTwoLevels", 29.9, 1 }, IndentCase { "TwoLevels", 30.0, 2 },
        IndentCase { "Negative", -15.0, 0 },
        IndentCase { "NotANumber", std::numeric_limits<qreal>::quiet_NaN(), 0 },
        IndentCase { "ManyLevels", 5000 * indentWidth, 5000 },
        IndentCase { "DeepestLevel", qreal(maxLevel) * indentWidth, maxLevel },
        IndentCase { "PastTheDeepestLevel", qreal(maxLevel + 1) * indentWidth, maxLevel },
        IndentCase { "Infinity", std::numeric_limits<qreal>::infinity(), maxLevel }),
    caseName);

// Levels are kept as head indents in points; any level a file can hold must come back whole.
TEST(LineIndentLevel, EveryLevelComesBackFromItsHeadIndent)
{
    qint64 firstWrong = -1;
    for (qint64 level = 0; level <= maxLevel && firstWrong < 0; ++level) {
        // Because the level is cut and not rounded, a product that came out slightly below its
        // multiple would give the level before.
        if (levelOfHeadIndent(qreal(level) * indentWidth) != level)
            firstWrong = level;
    }
    EXPECT_EQ(firstWrong, -1);
}

TEST(IsCompletedLine, AnyStruckOutRunCompletesTheLine)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    // The struck-out run comes second, so looking at the first run alone would miss it.
    cursor.insertText("open ", completionFormat(false));
    cursor.insertText("done", completionFormat(true));
    cursor.insertBlock();
    cursor.insertText("plain ", completionFormat(false));
    cursor.insertText("text");
    cursor.insertBlock();
    EXPECT_TRUE(isCompletedLine(document.firstBlock()));
    EXPECT_FALSE(isCompletedLine(document.firstBlock().next()));
    EXPECT_FALSE(isCompletedLine(document.lastBlock()));
}

TEST(JoinLines, GivesEachItemItsFormats)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    const QList<ListItem> items = { { 0, false, "a" }, { 2, true, "b\rc" }, { 0, false, "" } };
    joinLines(cursor, items);
    ASSERT_EQ(document.blockCount(), 3);
    QList<ListItem> read;
    // Walks the blocks directly, since splitLines would drop the last, empty item.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        EXPECT_EQ(block.blockFormat().bottomMargin(), paragraphSpacing);
        EXPECT_EQ(block.blockFormat().textIndent(), 0.0);
        read.append(lineItem(block));
    }
    EXPECT_EQ(read, items);
    EXPECT_EQ(headIndent(document.firstBlock().next()), 30.0);
}

} // namespace
