// SPDX-License-Identifier: MIT
#include "countdown/parseduration.h"
#include "printers.h"
#include "stdoutcapture.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

struct DurationCase
{
    const char *name;
    QString text;
    qint64 seconds;
    bool complains;
};

class ParseDurationTest : public ::testing::TestWithParam<DurationCase>
{};

TEST_P(ParseDurationTest, ReadsMinutesAndHours)
{
    const DurationCase &c = GetParam();
    StdoutCapture capture;
    const qint64 seconds = parseDuration(c.text);
    const std::string output = capture.text();
    EXPECT_EQ(seconds, c.seconds);
    EXPECT_EQ(output, c.complains ? "unknown suffix on time string\n" : "");
}

INSTANTIATE_TEST_SUITE_P(Texts, ParseDurationTest,
    ::testing::Values(DurationCase { "Minutes", "25m", 1500, false },
        DurationCase { "AnHour", "1h", 3600, false },
        DurationCase { "MinutesPastAnHour", "90m", 5400, false },
        DurationCase { "NoMinutes", "0m", 0, false },
        DurationCase { "LeadingZeros", "007m", 420, false },
        DurationCase { "PlusSign", "+5m", 300, false },
        DurationCase { "MinusSign", "-5m", -300, false },
        DurationCase { "Fraction", "1.5h", 0, false },
        DurationCase { "SpaceBeforeTheSuffix", "25 m", 0, false },
        DurationCase { "SuffixAlone", "m", 0, false },
        DurationCase { "LetterForANumber", "xm", 0, false },
        DurationCase { "SignAlone", "+m", 0, false }, DurationCase { "TwoSigns", "+-5m", 0, false },
        DurationCase { "PastSixtyFourBits", QString(20, u'9') + "m", 0, false },
        DurationCase { "TwentyDigitsOfAMinute", QString(19, u'0') + "1m", 60, false },
        DurationCase { "MostMinutes", "153722867280912930m", 9223372036854775800, false },
        DurationCase { "PastTheMostMinutes", "153722867280912931m", 0, false },
        DurationCase { "PastTheMostHours", "9223372036854775807h", 0, false },
        DurationCase { "LeastNumber", "-9223372036854775808m", 0, false },
        DurationCase { "ArabicIndicDigits", QString::fromUtf16(u"\u0662\u0665m"), 0, false },
        DurationCase { "NoSuffix", "25", 0, true },
        DurationCase { "CapitalSuffix", "25M", 0, true },
        DurationCase { "WordSuffix", "25min", 0, true }, DurationCase { "Empty", "", 0, true },
        DurationCase { "AccentOnTheSuffix", QString::fromUtf16(u"5m\u0301"), 0, true }),
    caseName);

} // namespace
