// SPDX-License-Identifier: MIT
#include "editors/clipview.h"
#include "printers.h"

#include <gtest/gtest.h>

namespace {

TEST(ClipView, InsetsTheTextWithinItsScrollArea)
{
    const struct
    {
        QSize area;
        QSize size;
    } cases[] = {
        { { 800, 600 }, { 752, 540 } },
        { { 48, 60 }, { 0, 0 } },
        { { 10, 10 }, { 0, 0 } },
    };
    // The insets are 24 on the left and right and 60 below: 800 - 48 = 752 and 600 - 60 = 540.
    // Smaller areas give zero, not a negative size.
    for (const auto &c : cases) {
        const QRect frame = clipViewFrame(c.area);
        EXPECT_EQ(frame.size(), c.size);
        EXPECT_EQ(frame.left(), 24);
        EXPECT_EQ(frame.top(), 0);
    }
    const QRect frame = clipViewFrame({ 800, 600 });
    // right() and bottom() are the last pixels inside, hence the extra 1.
    EXPECT_EQ(800 - frame.right() - 1, 24);
    EXPECT_EQ(600 - frame.bottom() - 1, 60);
}

} // namespace
