// SPDX-License-Identifier: MIT
#include "countdown/parseduration.h"
#include "printers.h"
#include "stdoutcapture.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

TEST(ParseDuration, ReadsMinutesAndHours)
{
    const struct
    {
        QString text;
        qint64 seconds;
        bool complains;
    } cases[] = {
        { "25m", 1500, false },
        { "1h", 3600, false },
        { "90m", 5400, false },
        { "0m", 0, false },
        { "007m", 420, false },
        { "+5m", 300, false },
        { "-5m", -300, false },
        { "1.5h", 0, false },
        { "25 m", 0, false },
        { "m", 0, false },
        { "xm", 0, false },
        { "+m", 0, false },
        { "+-5m", 0, false },
        { QString(20, u'9') + "m", 0, false },
        { QString(19, u'0') + "1m", 60, false },
        { "153722867280912930m", 9223372036854775800, false },
        { "153722867280912931m", 0, false },
        { "9223372036854775807h", 0, false },
        { "-9223372036854775808m", 0, false },
        { QString::fromUtf16(u"\u0662\u0665m"), 0, false },
        { "25", 0, true },
        { "25M", 0, true },
        { "25min", 0, true },
        { "", 0, true },
        { QString::fromUtf16(u"5m\u0301"), 0, true },
    };
    for (const auto &c : cases) {
        StdoutCapture capture;
        const qint64 seconds = parseDuration(c.text);
        const std::string output = capture.text();
        EXPECT_EQ(seconds, c.seconds) << c.text.toStdString();
        EXPECT_EQ(output, c.complains ? "unknown suffix on time string\n" : "")
            << c.text.toStdString();
    }
}

} // namespace
