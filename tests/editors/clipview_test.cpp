// SPDX-License-Identifier: MIT
#include "editors/clipview.h"
#include "printers.h"

#include <gtest/gtest.h>

namespace {

struct AreaCase
{
    const char *name;
    QSize area;
    QSize size;
};

class ClipViewTest : public ::testing::TestWithParam<AreaCase>
{};

TEST_P(ClipViewTest, InsetsTheTextWithinItsScrollArea)
{
    const QRect frame = clipViewFrame(GetParam().area);
    EXPECT_EQ(frame.size(), GetParam().size);
    EXPECT_EQ(frame.left(), 24);
    EXPECT_EQ(frame.top(), 60);
}

INSTANTIATE_TEST_SUITE_P(Areas, ClipViewTest,
    ::testing::Values(AreaCase { "Window", { 800, 600 }, { 752, 540 } },
        AreaCase { "NoRoomLeft", { 48, 60 }, { 0, 0 } },
        AreaCase { "SmallerThanTheInsets", { 10, 10 }, { 0, 0 } }),
    caseName);

// The band for the pane's header is above the text; below it, the text reaches the edge.
TEST(ClipView, LeavesTheInsetRightAndNoneBelow)
{
    const QRect frame = clipViewFrame({ 800, 600 });
    EXPECT_EQ(800 - frame.right() - 1, 24);
    EXPECT_EQ(600 - frame.bottom() - 1, 0);
}

} // namespace
