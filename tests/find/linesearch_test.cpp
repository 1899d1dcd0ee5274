// SPDX-License-Identifier: MIT
#include "find/linesearch.h"
#include "printers.h"

#include <gtest/gtest.h>

namespace {

// The lines "plan a", "b", "a plan plan": matches at 0, 11 and 16.
LineMirror::Chunks planLines()
{
    return { { { 0, false, "plan a" }, { 0, false, "b" } }, { { 0, false, "a plan plan" } } };
}

const SearchCanceled never = [] { return false; };

struct FindCase
{
    const char *name;
    int from;
    bool backward;
    std::optional<LineSearchHit> hit;
};

class LineSearchFindTest : public ::testing::TestWithParam<FindCase>
{};

TEST_P(LineSearchFindTest, FindsTheNextMatchAndWrapsAtTheEnds)
{
    const FindCase &c = GetParam();
    EXPECT_EQ(LineSearch(planLines(), { "plan" }, never).find(c.from, c.backward), c.hit);
}

INSTANTIATE_TEST_SUITE_P(Searches, LineSearchFindTest,
    ::testing::Values(FindCase { "AtTheStart", 0, false, LineSearchHit { { 0, 4 }, false } },
        FindCase { "InALaterChunk", 1, false, LineSearchHit { { 11, 4 }, false } },
        FindCase { "WithinALine", 12, false, LineSearchHit { { 16, 4 }, false } },
        FindCase { "WrapsToTheFirst", 17, false, LineSearchHit { { 0, 4 }, true } },
        FindCase { "Backward", 16, true, LineSearchHit { { 11, 4 }, false } },
        FindCase { "BackwardWrapsToTheLast", 0, true, LineSearchHit { { 16, 4 }, true } }),
    caseName);

TEST(LineSearch, WrapsToAMatchEarlierInTheLineOfTheStart)
{
    const LineMirror::Chunks lines { { { 0, false, "plan and more" } } };
    EXPECT_EQ(
        LineSearch(lines, { "plan" }, never).find(3, false), (LineSearchHit { { 0, 4 }, true }));
}

TEST(LineSearch, FindsNothingInATextWithoutMatches)
{
    const LineSearch search(planLines(), { "garden" }, never);
    EXPECT_EQ(search.find(0, false), std::nullopt);
    EXPECT_EQ(search.find(0, true), std::nullopt);
    EXPECT_EQ(search.count(), 0);
}

TEST(LineSearch, CountsAndCollectsEveryMatch)
{
    const LineSearch search(planLines(), { "plan" }, never);
    EXPECT_EQ(search.count(), 3);
    EXPECT_EQ(search.all(), (QList<TextRange> { { 0, 4 }, { 11, 4 }, { 16, 4 } }));
}

// Canceled after the first chunk, the count goes no further than its one match.
TEST(LineSearch, ACanceledSearchStopsBeforeTheNextChunk)
{
    int asked = 0;
    const LineSearch search(planLines(), { "plan" }, [&asked] { return ++asked > 1; });
    EXPECT_EQ(search.count(), 1);
}

} // namespace
