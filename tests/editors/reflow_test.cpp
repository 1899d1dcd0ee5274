// SPDX-License-Identifier: MIT
#include "editors/reflow.h"
#include "printers.h"

#include <gtest/gtest.h>

namespace {

using Indents = QList<std::optional<qreal>>;

struct ReflowCase
{
    const char *name;
    QList<ReflowLine> lines;
    Indents indents;
};

class ReflowTest : public ::testing::TestWithParam<ReflowCase>
{};

TEST_P(ReflowTest, RepairsLevels)
{
    EXPECT_EQ(reflowIndents(GetParam().lines), GetParam().indents);
}

INSTANTIATE_TEST_SUITE_P(Lines, ReflowTest,
    ::testing::Values(
        ReflowCase { "TooDeepBelowTheFirst", { { 0 }, { 45 }, { 45 } }, { {}, 15.0, 15.0 } },
        ReflowCase { "TheLastTakesTheLevelAbove", { { 0 }, { 15 }, { 30 } }, { {}, {}, 15.0 } },
        ReflowCase { "TheFirstAtMostOneDeep", { { 30 }, { 0 } }, { 15.0, 15.0 } },
        ReflowCase { "EmptyLinesCountAsNoLevel",
            { { 0 }, { 15 }, { 0, true }, { 45 }, { 0, true } }, { {}, {}, {}, 15.0, 0.0 } },
        ReflowCase { "AnOnlyLineAtNoLevel", { { 30 } }, { 0.0 } },
        ReflowCase { "AnOnlyEmptyLine", { { 0, true } }, { 0.0 } },
        ReflowCase { "BetweenLevels", { { 0 }, { 22.5 }, { 60 } }, { {}, 15.0, 15.0 } },
        ReflowCase { "TheLastTakesABetweenLevelAbove", { { 0 }, { 15 }, { 22.5 }, { 0 } },
            { {}, {}, {}, 22.5 } },
        ReflowCase { "DeepAfterAnEmptyFirst", { { 45, true }, { 30 }, { 0 } }, { {}, 15.0, 15.0 } },
        ReflowCase { "NoLines", {}, {} }),
    caseName);

} // namespace
