// SPDX-License-Identifier: MIT
#include "printers.h"
#include "text/verbatimtext.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// Every character that QTextDocument turns into something else somewhere, and a few that
// merely look fragile.
const QString awkward = QStringLiteral("a\r\nb\rc\u2029d\u2028e\u00A0f\tg\vh\fi") + QChar(0)
    + QStringLiteral("j\uFDD0k\uFDD1l\uFFFCm\U0001F600n\u0301");

// Puts the text into a fresh document and reads it back, so any character the document altered for
// good shows as a difference.
QString roundTrip(const QString &text)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    insertVerbatim(cursor, text, QTextCharFormat());
    return verbatimText(document);
}

TEST(VerbatimText, KeepsEveryCharacter)
{
    EXPECT_EQ(roundTrip(awkward), awkward);
    EXPECT_EQ(roundTrip(QString()), QString());
    EXPECT_EQ(roundTrip(QStringLiteral("\n\n")), QStringLiteral("\n\n"));
}

TEST(VerbatimText, OnlyLineFeedsStartBlocks)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    insertVerbatim(cursor, QStringLiteral("x\r\ny\rz\u2029w\nv"), QTextCharFormat());
    // Two line feeds make three blocks; the lone carriage return and U+2029 stay inside the
    // second.
    ASSERT_EQ(document.blockCount(), 3);
    EXPECT_EQ(document.firstBlock().text(), QStringLiteral("x\u240D"));
    EXPECT_EQ(verbatimText(document.firstBlock()), QStringLiteral("x\r"));
    EXPECT_EQ(verbatimText(document.firstBlock().next()), QStringLiteral("y\rz\u2029w"));
}

TEST(VerbatimText, TextTypedAfterAStandInStaysItself)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    insertVerbatim(cursor, QStringLiteral("a\r"), QTextCharFormat());
    cursor.insertText(QStringLiteral("b\u240D"), typingFormat(cursor.charFormat()));
    cursor.insertText(QStringLiteral("c"), cursor.charFormat());
    EXPECT_EQ(verbatimText(document), QStringLiteral("a\rb\u240Dc"));
}

TEST(VerbatimText, KeepsTheGivenFormat)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat struck;
    struck.setFontStrikeOut(true);
    insertVerbatim(cursor, QStringLiteral("a\rb"), struck);
    for (auto it = document.firstBlock().begin(); !it.atEnd(); ++it)
        EXPECT_TRUE(it.fragment().charFormat().fontStrikeOut());
}

} // namespace
