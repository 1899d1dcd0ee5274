// SPDX-License-Identifier: MIT
#include "crash/sendingrecord.h"

#include "fixtures.h"
#include "printers.h"

#include <QJsonArray>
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
    caseName);

// An answer of the server, and how long it stops crash events ("error") and launch traces
// ("transaction"), in seconds; 0 for not at all.
struct Answer
{
    const char *name;
    int status;
    QByteArray rateLimits;
    QByteArray retryAfter;
    qint64 errorSeconds;
    qint64 transactionSeconds;

    friend void PrintTo(const Answer &a, std::ostream *out) { *out << a.name; }
};

class SendingRecordAnswerTest : public ::testing::TestWithParam<Answer>
{
protected:
    void expectLimitedFor(const SendingRecord &record, const char *category, qint64 seconds)
    {
        const QString name = QLatin1String(category);
        if (seconds > 0) {
            EXPECT_TRUE(record.isLimited(name, now.addSecs(seconds - 1))) << category;
        }
        EXPECT_FALSE(record.isLimited(name, now.addSecs(seconds + 1))) << category;
    }

    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("sending-record.json"));
    QDateTime now = QDateTime::currentDateTimeUtc();
};

TEST_P(SendingRecordAnswerTest, StopsTheCategoriesItNamesForTheirTime)
{
    SendingRecord record(path);
    record.takeAnswer(GetParam().status, GetParam().rateLimits, GetParam().retryAfter, now);
    for (const SendingRecord &one : { record, SendingRecord(path) }) {
        expectLimitedFor(one, "error", GetParam().errorSeconds);
        expectLimitedFor(one, "transaction", GetParam().transactionSeconds);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, SendingRecordAnswerTest,
    ::testing::Values(Answer { "Accepted", 200, {}, {}, 0, 0 },
        Answer { "TooManyWithoutAWord", 429, {}, {}, 60, 60 },
        Answer { "TooManyWithADelay", 429, {}, "90", 90, 90 },
        Answer { "OneCategory", 200, "120:error:organization", {}, 120, 0 },
        Answer { "TwoCategories", 200, "120:transaction;error:key", {}, 120, 120 },
        Answer { "NoCategoryIsAll", 200, "30::organization", {}, 30, 30 },
        Answer { "EachLimitForItsOwn", 429, "30:error:key, 200:transaction:key", "900", 30, 200 },
        Answer { "TheLongerLimitHolds", 200, "300:error:key,100:error:organization", {}, 300, 0 },
        Answer { "ADamagedLimitIsPassedOver", 200, "soon:error:key,40:transaction", {}, 0, 40 }),
    caseName);

QJsonObject discarded(const char *reason, const char *category, qint64 quantity)
{
    return { { "reason", reason }, { "category", category }, { "quantity", quantity } };
}

class SendingRecordReportTest : public ::testing::Test
{
protected:
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("sending-record.json"));
    QDateTime now = QDateTime::currentDateTimeUtc();
};

// The drops are counted by reason and category, kept across starts, and forgotten once the
// server took a report of them; those counted meanwhile stay for the next report.
TEST_F(SendingRecordReportTest, TellsOfEachDropOnceTheServerTakesTheReport)
{
    SendingRecord record(path);
    EXPECT_EQ(record.clientReport(now), QJsonObject());
    record.discard("send_error", "transaction");
    record.discard("ratelimit_backoff", "error");
    record.discard("ratelimit_backoff", "error");
    const QJsonObject report = SendingRecord(path).clientReport(now);
    EXPECT_EQ(report,
        QJsonObject({ { "timestamp", now.toSecsSinceEpoch() },
            { "discarded_events",
                QJsonArray { discarded("ratelimit_backoff", "error", 2),
                    discarded("send_error", "transaction", 1) } } }));

    record.discard("ratelimit_backoff", "error");
    record.reported(report);
    EXPECT_EQ(SendingRecord(path).clientReport(now).value("discarded_events"),
        QJsonArray { discarded("ratelimit_backoff", "error", 1) });
    record.reported(record.clientReport(now));
    EXPECT_EQ(SendingRecord(path).clientReport(now), QJsonObject());
}

TEST_F(SendingRecordReportTest, ADamagedFileIsAnEmptyRecord)
{
    writeFile(path, R"({"limits": {"error": "tomorrow"}, "discarded": {"send_error error": -3}})");
    const SendingRecord record(path);
    EXPECT_FALSE(record.isLimited(QStringLiteral("error"), now));
    EXPECT_EQ(record.clientReport(now), QJsonObject());
    writeFile(path, "not json");
    EXPECT_EQ(SendingRecord(path).clientReport(now), QJsonObject());
}

} // namespace
