// SPDX-License-Identifier: MIT
#include "printers.h"
#include "text/textformat.h"

#include <QFont>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct IndentCase
{
    const char *name;
    qreal indent;
    qint64 level;
};

class LevelOfHeadIndentTest : public ::testing::TestWithParam<IndentCase>
{};

TEST_P(LevelOfHeadIndentTest, TruncatesWithinNoneAndTheDeepestLevel)
{
    EXPECT_EQ(levelOfHeadIndent(GetParam().indent), GetParam().level);
}

constexpr qreal infinity = std::numeric_limits<qreal>::infinity();

INSTANTIATE_TEST_SUITE_P(Indents, LevelOfHeadIndentTest,
    ::testing::Values(IndentCase { "None", 0.0, 0 }, IndentCase { "BelowOneLevel", 14.99, 0 },
        IndentCase { "OneLevel", indentWidth, 1 }, IndentCase { "BelowTwoLevels", 29.99, 1 },
        IndentCase { "Negative", -indentWidth, 0 }, IndentCase { "NegativeInfinity", -infinity, 0 },
        IndentCase { "NotANumber", std::nan(""), 0 },
        IndentCase { "DeepestLevel", qreal(maxLevel) * indentWidth, maxLevel },
        IndentCase { "BelowTheDeepestLevel", qreal(maxLevel) * indentWidth - 0.5, maxLevel - 1 },
        IndentCase { "PastTheDeepestLevel", qreal(maxLevel + 1) * indentWidth, maxLevel },
        IndentCase { "Infinity", infinity, maxLevel }),
    caseName);

class ItemLevelTest : public ::testing::TestWithParam<qint64>
{};

// A level written as a block's head indent reads back as the same level.
TEST_P(ItemLevelTest, ReadsBackFromTheBlocksHeadIndent)
{
    QTextDocument document;
    QTextCursor(&document).setBlockFormat(itemBlockFormat(GetParam()));
    const QTextBlock block = document.firstBlock();
    EXPECT_EQ(headIndent(block), qreal(GetParam()) * indentWidth);
    EXPECT_EQ(levelOfHeadIndent(headIndent(block)), GetParam());
    EXPECT_EQ(block.blockFormat().textIndent(), 0.0);
    EXPECT_EQ(block.blockFormat().bottomMargin(), paragraphSpacing);
}

INSTANTIATE_TEST_SUITE_P(Levels, ItemLevelTest,
    ::testing::Values(0, 1, 2, 7, 1000, maxLevel - 1, maxLevel),
    [](const auto &info) { return std::to_string(info.param); });

TEST(TextFormat, AParagraphHasItsHeadIndentNoFirstLineIndentAndSpaceBelow)
{
    const QTextBlockFormat format = paragraphFormat(22.5);
    EXPECT_EQ(format.leftMargin(), 22.5);
    EXPECT_TRUE(format.hasProperty(QTextFormat::TextIndent));
    EXPECT_EQ(format.textIndent(), 0.0);
    EXPECT_EQ(format.bottomMargin(), paragraphSpacing);
}

TEST(TextFormat, OnlyACompletedItemIsStruckOut)
{
    EXPECT_TRUE(completionFormat(true).fontStrikeOut());
    EXPECT_FALSE(completionFormat(false).fontStrikeOut());
    // Set either way, so that merging it onto struck-out text takes the strike out again.
    EXPECT_TRUE(completionFormat(false).hasProperty(QTextFormat::FontStrikeOut));
}

TEST(TextFormat, ThePaneFontIsFourteenPointsAndMadeOnce)
{
    EXPECT_EQ(paneFont().pointSizeF(), 14.0);
    EXPECT_EQ(&paneFont(), &paneFont());
}

} // namespace
