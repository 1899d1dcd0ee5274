// SPDX-License-Identifier: MIT
#include "base/applicationicon.h"
#include "printers.h"

#include <QIcon>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// Each size the build renders is there as drawn, so that no window manager or panel shows a
// picture scaled from another size.
TEST(ApplicationIcon, HasEachSizeTheBuildRenders)
{
    const QIcon icon = applicationIcon();
    ASSERT_FALSE(icon.isNull());
    for (const int size : { 16, 22, 24, 32, 48, 64, 128, 256, 512 }) {
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
        const QImage picture = icon.pixmap(QSize(size, size)).toImage();
        EXPECT_EQ(picture.size(), QSize(size, size));
        // Not a blank: the middle of every size is drawn.
        EXPECT_GT(qAlpha(picture.pixel(size / 2, size / 2)), 0) << size;
    }
}

} // namespace
