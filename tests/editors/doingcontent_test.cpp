// SPDX-License-Identifier: MIT
#include "editors/doingcontent.h"
#include "printers.h"
#include "stdoutcapture.h"

#include <gtest/gtest.h>

namespace {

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

TEST(DoingContent, NewTaskGoesOneDeeperThanTheDeepestOpenLine)
{
    const struct
    {
        QList<DoingLine> lines;
        qint64 indent;
    } cases[] = {
        { { { 0, false }, { 1, true }, { 1, false } }, 2 },
        { { { 0, true } }, 0 },
        { { { 3, true }, { 0, false } }, 1 },
        { {}, 0 },
        { { { 2, false }, { 5, false }, { 1, false } }, 6 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(modelOf(c.lines).newTaskIndent(), c.indent);
}

TEST(DoingContent, MayCompleteLooksFromTwoLinesBelowOn)
{
    const struct
    {
        QList<DoingLine> lines;
        qsizetype line;
        bool may;
    } cases[] = {
        { { { 0, false }, { 1, false } }, 0, true },
        { { { 0, false }, { 1, false }, { 2, false } }, 0, false },
        { { { 0, false }, { 1, false }, { 2, true } }, 0, true },
        { { { 0, false }, { 1, true } }, 1, false },
        { { { 0, false } }, 0, true },
    };
    for (const auto &c : cases)
        EXPECT_EQ(modelOf(c.lines).mayComplete(c.line), c.may) << c.line;
}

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
    content.removeLastLine();
    EXPECT_TRUE(content.lines().isEmpty());
    EXPECT_EQ(content.newTaskIndent(), 0);
}

} // namespace
