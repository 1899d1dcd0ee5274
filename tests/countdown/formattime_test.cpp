// SPDX-License-Identifier: MIT
#include "countdown/formattime.h"
#include "printers.h"

#include <gtest/gtest.h>

namespace {

// Checks that formatTime pads minutes and seconds to two digits and never turns minutes into
// hours: 61 gives 01:01, 3600 gives 60:00 and 7200 gives 120:00.
TEST(FormatTime, ShowsMinutesAndSecondsWithTwoDigitsEach)
{
    const struct
    {
        qint64 seconds;
        const char *text;
    } cases[] = { { 1500, "25:00" }, { 1499, "24:59" }, { 61, "01:01" }, { 59, "00:59" },
        { 0, "00:00" }, { 3600, "60:00" }, { 7200, "120:00" }, { 6000, "100:00" } };
    for (const auto &c : cases)
        EXPECT_EQ(formatTime(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}

} // namespace
