// SPDX-License-Identifier: MIT
#include "countdown/formattime.h"
#include "printers.h"

#include <gtest/gtest.h>

namespace {

struct TimeCase
{
    const char *name;
    qint64 seconds;
    const char *text;
};

class FormatTimeTest : public ::testing::TestWithParam<TimeCase>
{};

TEST_P(FormatTimeTest, ShowsMinutesAndSecondsWithTwoDigitsEach)
{
    EXPECT_EQ(formatTime(GetParam().seconds), QString::fromLatin1(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Times, FormatTimeTest,
    ::testing::Values(TimeCase { "WholeMinutes", 1500, "25:00" },
        TimeCase { "MinutesAndSeconds", 1499, "24:59" }, TimeCase { "OneOfEach", 61, "01:01" },
        TimeCase { "SecondsOnly", 59, "00:59" }, TimeCase { "None", 0, "00:00" },
        TimeCase { "AnHour", 3600, "60:00" }, TimeCase { "TwoHours", 7200, "120:00" },
        TimeCase { "AHundredMinutes", 6000, "100:00" }),
    caseName);

} // namespace
