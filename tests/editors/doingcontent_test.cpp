// SPDX-License-Identifier: MIT
#include "editors/doingcontent.h"
#include "printers.h"
#include "stdoutcapture.h"

#include <gtest/gtest.h>

namespace {

// Builds a model line by line through addLine(), so each line is also printed to standard output.
DoingContent modelOf(const QList<DoingLine> &lines)
{
    DoingContent content;
    for (const DoingLine &line : lines)
        content.addLine(line.indent, line.complete);
    return content;
}

TEST(DoingContent, AddLineWritesItsDescription)
{
    StdoutCapture output;
    DoingContent content;
    content.addLine(2, false);
    content.addLine(0, true);
    EXPECT_EQ(output.text(),
        "DoingLine(indent: 2, complete: false)\nDoingLine(indent: 0, complete: true)\n");
    EXPECT_EQ(content.lines(), (QList<DoingLine> { { 2, false }, { 0, true } }));
}

struct NewTaskCase
{
    const char *name;
    QList<DoingLine> lines;
    qint64 indent;
};

class NewTaskIndentTest : public ::testing::TestWithParam<NewTaskCase>
{};

TEST_P(NewTaskIndentTest, GoesOneDeeperThanTheDeepestOpenLine)
{
    EXPECT_EQ(modelOf(GetParam().lines).newTaskIndent(), GetParam().indent);
}

INSTANTIATE_TEST_SUITE_P(Lines, NewTaskIndentTest,
    ::testing::Values(
        NewTaskCase { "BelowTheLastOpenLine", { { 0, false }, { 1, true }, { 1, false } }, 2 },
        NewTaskCase { "NoOpenLine", { { 0, true } }, 0 },
        NewTaskCase { "ACompletedLineDeeper", { { 3, true }, { 0, false } }, 1 },
        NewTaskCase { "NoLines", {}, 0 },
        NewTaskCase { "TheDeepestOpenLineAbove", { { 2, false }, { 5, false }, { 1, false } }, 6 }),
    caseName);

struct MayCompleteCase
{
    const char *name;
    QList<DoingLine> lines;
    qsizetype line;
    bool may;
};

class MayCompleteTest : public ::testing::TestWithParam<MayCompleteCase>
{};

TEST_P(MayCompleteTest, LooksFromTwoLinesBelowOn)
{
    EXPECT_EQ(modelOf(GetParam().lines).mayComplete(GetParam().line), GetParam().may);
}

INSTANTIATE_TEST_SUITE_P(Lines, MayCompleteTest,
    ::testing::Values(
        MayCompleteCase { "AnOpenLineDirectlyBelow", { { 0, false }, { 1, false } }, 0, true },
        MayCompleteCase {
            "AnOpenLineTwoBelow", { { 0, false }, { 1, false }, { 2, false } }, 0, false },
        MayCompleteCase {
            "ACompletedLineTwoBelow", { { 0, false }, { 1, false }, { 2, true } }, 0, true },
        MayCompleteCase { "ACompletedLine", { { 0, false }, { 1, true } }, 1, false },
        MayCompleteCase { "TheOnlyLine", { { 0, false } }, 0, true }),
    caseName);

TEST(DoingContent, LastOpenLine)
{
    EXPECT_EQ(modelOf({ { 0, true }, { 1, true } }).lastOpenLine(), 0);
    EXPECT_EQ(modelOf({}).lastOpenLine(), 0);
    EXPECT_EQ(modelOf({ { 0, false }, { 1, false }, { 1, true } }).lastOpenLine(), 1);
}

TEST(DoingContent, RulesFollowCompletionAndRemoval)
{
    DoingContent content = modelOf({ { 0, false }, { 1, false }, { 2, false } });
    content.setComplete(2);
    EXPECT_EQ(content.newTaskIndent(), 2);
    EXPECT_EQ(content.lastOpenLine(), 1);
    EXPECT_TRUE(content.mayComplete(0));
    content.setComplete(2);
    content.removeLastLine();
    content.removeLastLine();
    EXPECT_EQ(content.lines(), (QList<DoingLine> { { 0, false } }));
    EXPECT_EQ(content.newTaskIndent(), 1);
    content.removeLastLine();
    // The list is empty by now, and removing from it leaves it empty.
    content.removeLastLine();
    EXPECT_TRUE(content.lines().isEmpty());
    EXPECT_EQ(content.newTaskIndent(), 0);
}

TEST(DoingContent, RulesFollowNewLevels)
{
    DoingContent content = modelOf({ { 0, false }, { 1, true }, { 1, false } });
    content.setIndent(2, 3);
    EXPECT_EQ(content.newTaskIndent(), 4);
    content.setIndent(1, 5);
    EXPECT_EQ(content.newTaskIndent(), 4);
    content.setIndent(2, 0);
    EXPECT_EQ(content.lines(), (QList<DoingLine> { { 0, false }, { 5, true }, { 0, false } }));
    EXPECT_EQ(content.newTaskIndent(), 1);
}

TEST(DoingContent, RulesFollowReopening)
{
    DoingContent content = modelOf({ { 0, false }, { 1, true }, { 2, true } });
    content.reopen(1);
    EXPECT_EQ(content.lines(), (QList<DoingLine> { { 0, false }, { 1, false }, { 2, true } }));
    EXPECT_EQ(content.newTaskIndent(), 2);
    EXPECT_EQ(content.lastOpenLine(), 1);
    EXPECT_TRUE(content.mayComplete(0));
    content.reopen(2);
    content.reopen(2);
    EXPECT_FALSE(content.mayComplete(0));
    EXPECT_EQ(content.newTaskIndent(), 3);
    content.setComplete(2);
    EXPECT_EQ(content.newTaskIndent(), 2);
}

} // namespace
