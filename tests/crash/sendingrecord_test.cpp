// SPDX-License-Identifier: MIT
#include "crash/sendingrecord.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr qint64 day = 24 * 60 * 60;

struct Delay
{
    const char *name;
    QByteArray value;
    // How long the answer stops sending, in seconds, with the value as Retry-After of a 429
    // and as the seconds of a rate limit; none: the rate limit is left out.
    qint64 retryAfterSeconds;
    std::optional<qint64> rateLimitSeconds;

    friend void PrintTo(const Delay &d, std::ostream *out) { *out << d.name; }
};

class SendingRecordDelayTest : public ::testing::TestWithParam<Delay>
{
protected:
    // Whether the record, and the one a later start reads from its file, stop crash reports
    // exactly until `seconds` after now: still at a second before, no more at a second after.
    void expectLimitedFor(const SendingRecord &record, qint64 seconds) const
    {
        const SendingRecord reread(path);
        for (const SendingRecord *one : { &record, &reread }) {
            if (seconds > 0) {
                EXPECT_TRUE(one->isLimited(QStringLiteral("error"), now.addSecs(seconds - 1)));
            }
            EXPECT_FALSE(one->isLimited(QStringLiteral("error"), now.addSecs(seconds + 1)));
        }
    }

    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("sending-record.json"));
    QDateTime now = QDateTime::currentDateTimeUtc();
};

TEST_P(SendingRecordDelayTest, RetryAfterStopsSendingForAtMostADay)
{
    SendingRecord record(path);
    record.takeAnswer(429, {}, GetParam().value, now);
    expectLimitedFor(record, GetParam().retryAfterSeconds);
}

TEST_P(SendingRecordDelayTest, ARateLimitStopsSendingForAtMostADay)
{
    SendingRecord record(path);
    record.takeAnswer(200, GetParam().value + ":error:organization", {}, now);
    expectLimitedFor(record, GetParam().rateLimitSeconds.value_or(0));
}

INSTANTIATE_TEST_SUITE_P(Values, SendingRecordDelayTest,
    ::testing::Values(Delay { "minutes", "120", 120, 120 }, Delay { "none", "0", 0, 0 },
        Delay { "justADay", "86400", day, day }, Delay { "overADay", "86401", day, day },
        Delay { "past64Bits", "99999999999999999999", day, day },
        Delay { "pastADouble", QByteArray(400, '9'), day, day },
        Delay { "fraction", "1.5e19", day, day }, Delay { "infinite", "inf", day, day },
        Delay { "notANumber", "nan", day, day }, Delay { "negative", "-5", 60, std::nullopt },
        Delay { "negativeInfinite", "-inf", 60, std::nullopt },
        Delay { "farDate", "Fri, 31 Dec 9999 23:59:59 +0000", day, std::nullopt }),
    [](const ::testing::TestParamInfo<Delay> &info) { return std::string(info.param.name); });

} // namespace
