// SPDX-License-Identifier: MIT
#include "editors/tasklevels.h"
#include "printers.h"
#include "text/textformat.h"

#include <gtest/gtest.h>

namespace {

struct LevelCase
{
    const char *name;
    QList<qint64> levels;
    qsizetype first;
    qsizetype last;
    LevelShift shift;
    QList<qint64> after;
};

class ShiftedLevelsTest : public ::testing::TestWithParam<LevelCase>
{};

TEST_P(ShiftedLevelsTest, FollowsTheLevelRules)
{
    const LevelCase &c = GetParam();
    const QList<qint64> shifted = shiftedLevels(
        c.levels.size(), [&](qsizetype line) { return c.levels.at(line); }, c.first, c.last,
        c.shift);
    QList<qint64> after = c.levels;
    for (qsizetype i = 0; i < shifted.size(); ++i)
        after[c.first + i] = shifted[i];
    EXPECT_EQ(after, c.after);
    // The levels end with the last line that moves.
    if (shifted.isEmpty())
        EXPECT_EQ(c.levels, c.after);
    else
        EXPECT_NE(shifted.last(), c.levels[c.first + shifted.size() - 1]);
}

constexpr LevelShift deeper = LevelShift::Deeper;
constexpr LevelShift shallower = LevelShift::Shallower;

INSTANTIATE_TEST_SUITE_P(Rules, ShiftedLevelsTest,
    ::testing::Values(LevelCase { "DeeperUnderTheTaskAbove", { 0, 0 }, 1, 1, deeper, { 0, 1 } },
        LevelCase { "NoDeeperThanOneBelowTheTaskAbove", { 0, 1 }, 1, 1, deeper, { 0, 1 } },
        LevelCase { "TheFirstTaskStaysOutermost", { 0, 0 }, 0, 0, deeper, { 0, 0 } },
        LevelCase { "ShallowerByOne", { 0, 1, 2 }, 2, 2, shallower, { 0, 1, 1 } },
        LevelCase { "ShallowerNoFurtherThanOutermost", { 0, 0 }, 1, 1, shallower, { 0, 0 } },
        LevelCase {
            "SubtasksGoDeeperWithTheirTask", { 0, 0, 1, 2, 0 }, 1, 1, deeper, { 0, 1, 2, 3, 0 } },
        LevelCase {
            "SubtasksComeUpWithTheirTask", { 0, 1, 2, 2, 1 }, 1, 1, shallower, { 0, 0, 1, 1, 1 } },
        LevelCase { "SubtasksStayWhenTheirTaskCannotMove", { 0, 1, 2 }, 1, 1, deeper, { 0, 1, 2 } },
        LevelCase { "SubtasksOfAnOutermostTaskStay", { 0, 1 }, 0, 0, shallower, { 0, 1 } },
        LevelCase { "EachSelectedTaskAsFarAsItMay", { 0, 1, 0, 1 }, 1, 3, deeper, { 0, 1, 1, 2 } },
        LevelCase { "ASelectedTaskWithItsSubtasks", { 0, 0, 1, 1 }, 1, 3, deeper, { 0, 1, 2, 2 } },
        LevelCase {
            "EachSelectedTaskOneShallower", { 0, 1, 2, 1 }, 0, 3, shallower, { 0, 0, 1, 0 } },
        LevelCase {
            "SubtasksOfAnEarlierSelectedTask", { 0, 1, 2, 2 }, 1, 2, shallower, { 0, 0, 1, 1 } },
        LevelCase {
            "AtTheDeepestLevel", { maxLevel, maxLevel }, 1, 1, deeper, { maxLevel, maxLevel } }),
    caseName);

} // namespace
