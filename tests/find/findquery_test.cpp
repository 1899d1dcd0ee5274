// SPDX-License-Identifier: MIT
#include "find/findquery.h"
#include "printers.h"

#include <gtest/gtest.h>

namespace {

struct FindInTextCase
{
    const char *name;
    QString text;
    FindQuery query;
    qsizetype from;
    qsizetype found;
};

class FindInTextTest : public ::testing::TestWithParam<FindInTextCase>
{};

TEST_P(FindInTextTest, FindsTheFirstMatchFromAPosition)
{
    const FindInTextCase &c = GetParam();
    EXPECT_EQ(findInText(c.text, c.query, c.from), c.found);
}

INSTANTIATE_TEST_SUITE_P(Queries, FindInTextTest,
    ::testing::Values(FindInTextCase { "IgnoresCase", "The Plan", { "plan" }, 0, 4 },
        FindInTextCase { "MatchesCase", "Plan a plan", { "plan", true }, 0, 7 },
        FindInTextCase { "FromAPosition", "plan a plan", { "plan" }, 1, 7 },
        FindInTextCase {
            "WholeWordSkipsAPartOfOne", "planner plan", { "plan", false, true }, 0, 8 },
        FindInTextCase { "WholeWordAtTheEdges", "plan", { "plan", false, true }, 0, 0 },
        FindInTextCase { "UnderscoreJoinsAWord", "my_plan plan.", { "plan", false, true }, 0, 8 },
        FindInTextCase { "DigitsJoinAWord", "plan2", { "plan", false, true }, 0, -1 },
        FindInTextCase { "NoMatch", "the garden", { "plan" }, 0, -1 },
        FindInTextCase { "EmptyQueryMatchesNothing", "plan", { "" }, 0, -1 }),
    caseName);

TEST(MatchesInText, NeverOverlapAndStayWithinTheRange)
{
    EXPECT_EQ(matchesInText(u"aaaaa", { "aa" }), (QList<qsizetype> { 0, 2 }));
    EXPECT_EQ(matchesInText(u"ab ab ab ab", { "ab" }, 1, 9), (QList<qsizetype> { 3, 6 }));
}

} // namespace
