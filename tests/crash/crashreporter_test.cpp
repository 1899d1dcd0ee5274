// SPDX-License-Identifier: MIT
#include "crash/crashreporter.h"
#include "loopbackhttpserver.h"
#include "printers.h"
#include "samplereport.h"

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// These tests run the crash reporting client against loopback HTTP servers, then check what
// arrived and what is left in the report folder. plant() writes report files, run() builds a
// client on that folder and waits until it is idle, and the test then reads server.requests() and
// pending(). The folder outlives the client, so two calls of run() in one test stand for two
// starts of the app. sampleRate and sendingEnabled must be set before run(), which copies them
// into the client's options.
const QString key = QStringLiteral("0123456789abcdef0123456789abcdef");
constexpr int project = 42;
// A report as the signal handler writes it, with a module in a folder that names its user.
const QByteArray report = sampleReportHead
    + "/home/alice/bin/quillfold(crashHere+0x1a)[0x55d0c0de1234]\n"
      "/lib/x86_64-linux-gnu/libc.so.6(+0x271ca)[0x7f00c0de5678]\n";

QString reportName(int n)
{
    // Padding to 12 digits makes name order the same as number order: reportName(1) is
    // "001700000001-000000000-100.crash". The tests that expect the oldest or newest reports by
    // name rest on this.
    return QStringLiteral("%1-000000000-100.crash").arg(1700000000 + n, 12, 10, QLatin1Char('0'));
}

// Google Test builds a new fixture for each test, so each starts with an empty folder and with the
// default rate and consent.
class CrashReporterTest : public ::testing::Test
{
protected:
    // A failed ASSERT here only returns from plant(); the calling test runs on and fails later, at
    // what it then misses.
    void plant(const QString &name, const QByteArray &text = report, qint64 ageSeconds = 0)
    {
        QFile file(directory.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(text), text.size());
        // Flushed first, as the write would otherwise make it new again.
        ASSERT_TRUE(file.flush());
        // The age is taken off the current time, so 120 gives a file last changed two minutes ago.
        const QDateTime modified = QDateTime::currentDateTimeUtc().addSecs(-ageSeconds);
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }

    // Runs a client with this endpoint as a start does, sending the pending reports and then the
    // trace of a launch that began at 1700000000 s, until every request it sent is answered.
    void run(const QString &endpoint, std::optional<qint64> launchDurationNs = std::nullopt)
    {
        CrashReporterOptions options;
        options.setEndpoint(endpoint);
        options.setTracesSampleRate(sampleRate);
        options.setSendingEnabled(sendingEnabled);
        options.setReportDirectory(directory.path());
        CrashReporter reporter(options);
        QSignalSpy idle(&reporter, &CrashReporter::idle);
        reporter.sendPendingReports();
        // Without a duration no trace is sent, so a test that counts requests sees reports alone.
        if (launchDurationNs)
            reporter.traceLaunch(
                QDateTime::fromSecsSinceEpoch(1700000000, QTimeZone::utc()), *launchDurationNs);
        // wait() counts only signals that come after it is called. The client must therefore emit
        // idle from the event loop, even when it has nothing to send; an idle emitted inside
        // sendPendingReports() would end here as a timeout after 10 s.
        ASSERT_TRUE(idle.wait(10000));
    }

    // Unfinished ".part" files count as well, so a test notices when one is left behind or
    // removed. The result is sorted by name, oldest first.
    QStringList pending() const
    {
        return QDir(directory.path())
            .entryList({ QStringLiteral("*.crash"), QStringLiteral("*.crash.part") }, QDir::Files,
                QDir::Name);
    }

    QTemporaryDir directory;
    // At 1.0 each launch is sampled, so a missing trace in a test that leaves this alone has
    // another cause than chance.
    double sampleRate = 1.0;
    bool sendingEnabled = true;
};

// The request is one that the protocol's servers take: their authentication header, their
// content type, a gzipped body, and an envelope that names the endpoint and the client.
TEST_F(CrashReporterTest, PostsAReportAsAnAuthenticatedGzippedEnvelope)
{
    LoopbackHttpServer server(202);
    plant(reportName(1));
    const QString endpoint = server.endpoint(key, project);
    run(endpoint);
    // This has to be an ASSERT, as first() may not be called on an empty list.
    ASSERT_EQ(server.requests().size(), 1);
    const LoopbackHttpServer::Request &request = server.requests().first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/api/42/envelope/");
    EXPECT_EQ(request.headers.value("x-sentry-auth"),
        "Sentry sentry_version=7, sentry_key=" + key.toLatin1()
            + ", sentry_client=quillfold/0.1.0");
    EXPECT_EQ(request.headers.value("content-type"), "application/x-sentry-envelope");
    EXPECT_EQ(request.headers.value("content-encoding"), "gzip");
    EXPECT_EQ(request.envelopeHeader().value("dsn").toString(), endpoint);
    EXPECT_EQ(request.envelopeHeader().value("sdk")["name"].toString(), "quillfold");
    EXPECT_EQ(request.item().value("type").toString(), "event");
    // The item header must give its payload's size in bytes. The payload is the third line of the
    // unpacked body, index 2.
    EXPECT_EQ(request.item().value("length").toInt(), request.body.split('\n').value(2).size());

    const QJsonObject event = request.event();
    EXPECT_EQ(event.value("release").toString(), "quillfold@0.1.0");
    EXPECT_EQ(event.value("level").toString(), "fatal");
    EXPECT_EQ(event.value("environment").toString(), "production");
    EXPECT_EQ(event["sdk"]["version"].toString(), "0.1.0");
    // The time comes from the report's text, which says 1700000000, and not from the file's name,
    // which says 1700000001.
    EXPECT_EQ(event.value("timestamp").toInteger(), 1700000000);
    EXPECT_EQ(event["contexts"]["os"]["name"].toString(), "Linux");
    EXPECT_EQ(event["contexts"]["os"]["version"].toString(), "6.1.0-18-amd64");
    EXPECT_EQ(
        event["contexts"]["os"]["raw_description"].toString(), "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(event["contexts"]["device"]["arch"].toString(), "x86_64");
    const QJsonObject exception = event.value("exception")["values"].toArray().at(0).toObject();
    EXPECT_EQ(exception.value("type").toString(), "SIGSEGV");
    EXPECT_EQ(exception.value("mechanism")["meta"]["signal"]["number"].toInt(), 11);
    const QJsonArray frames = exception.value("stacktrace")["frames"].toArray();
    ASSERT_EQ(frames.size(), 2);
    // The report lists the crashing call first but the event lists it last, so the last frame is
    // the report's first backtrace line. Its package is the bare file name, without the folder.
    EXPECT_EQ(frames.last()["package"].toString(), "quillfold");
    EXPECT_EQ(frames.last()["instruction_addr"].toString(), "0x55d0c0de1234");
    // The whole unpacked body is searched, so the user's name may not slip out through any other
    // field either.
    EXPECT_FALSE(request.body.contains("alice"));
}

// One row of the table: what the server answers at the first start, and what must then hold after
// it and at the next start.
struct Answer
{
    const char *name;
    int status; // 0: nothing listens
    QByteArray header;
    QByteArray value;
    // The report stays for a later start.
    bool kept;
    // Why the report was dropped, as the next envelope tells the server; empty: not dropped.
    QString dropReason;
    // The next start sends no report, or no launch trace, as the answer asked to wait.
    bool reportsWait;
    bool tracesWait;

    // Google Test finds this by argument type and prints the row's name in place of its raw bytes.
    friend void PrintTo(const Answer &a, std::ostream *out) { *out << a.name; }
};

class CrashReporterAnswerTest : public CrashReporterTest,
                                public ::testing::WithParamInterface<Answer>
{};

// Each answer decides what becomes of the report, what the next envelope tells of it, and
// what the next start may send.
TEST_P(CrashReporterAnswerTest, AReportIsKeptOnlyWhenTheServerWasNotReached)
{
    const Answer answer = GetParam();
    LoopbackHttpServer server(answer.status);
    if (!answer.header.isEmpty())
        server.addHeader(answer.header, answer.value);
    // The endpoint is read before close(), as a server that has stopped listening reports port 0.
    const QString endpoint = server.endpoint(key, project);
    if (answer.status == 0)
        server.close();
    plant(reportName(1));
    run(endpoint);
    // This run has no launch trace, so the one request can only be the report.
    EXPECT_EQ(server.requests().size(), answer.status == 0 ? 0 : 1);
    EXPECT_EQ(pending().size(), answer.kept ? 1 : 0);

    // The second run builds a new client, so a wait that the first answer asked for must outlive
    // the client that received it.
    LoopbackHttpServer next(200);
    plant(reportName(2));
    run(next.endpoint(key, project), 1'000'000'000);
    QStringList types;
    for (const LoopbackHttpServer::Request &request : next.requests())
        types.append(request.item().value("type").toString());
    // For "unreachable" this gives two events, the kept report and the new one, and one
    // transaction. The list is built in sorted order, to match types once that is sorted. Only the
    // first item of each envelope is compared, so a client report that follows it does not show up
    // here.
    QStringList expected;
    if (!answer.reportsWait)
        expected.append(QStringList(answer.kept ? 2 : 1, QStringLiteral("event")));
    if (!answer.tracesWait)
        expected.append(QStringLiteral("transaction"));
    // Reports go one by one, and the trace beside them.
    types.sort();
    EXPECT_EQ(types, expected);
    // When reports must wait, the one just planted stays, along with a kept one. Otherwise the 200
    // answers clear the folder.
    EXPECT_EQ(pending().size(), answer.reportsWait ? 1 + int(answer.kept) : 0);
    // When both kinds wait, as in "tooMany", no envelope went out that could tell of the drop.
    if (next.requests().isEmpty())
        return;
    // Only the first envelope is examined, so the drop must be told at the first chance, whether a
    // report or a trace carries it.
    const QJsonArray dropped
        = next.requests().first().payload("client_report").value("discarded_events").toArray();
    const QJsonObject drop { { "reason", answer.dropReason }, { "category", "error" },
        { "quantity", 1 } };
    const QJsonArray expectedDrops
        = answer.dropReason.isEmpty() ? QJsonArray() : QJsonArray { drop };
    EXPECT_EQ(dropped, expectedDrops);
}

INSTANTIATE_TEST_SUITE_P(Answers, CrashReporterAnswerTest,
    ::testing::Values(Answer { "ok", 200, {}, {}, false, {}, false, false },
        Answer { "unauthorized", 401, {}, {}, false, "send_error", false, false },
        Answer { "tooLarge", 413, {}, {}, false, "send_error", false, false },
        Answer { "serverError", 500, {}, {}, false, "send_error", false, false },
        Answer { "unreachable", 0, {}, {}, true, {}, false, false },
        Answer { "tooMany", 429, {}, {}, false, "ratelimit_backoff", true, true },
        Answer { "tooManyRetryAfter", 429, "Retry-After", "120", false, "ratelimit_backoff", true,
            true },
        Answer { "tooManyRetryAfterZero", 429, "Retry-After", "0", false, "ratelimit_backoff",
            false, false },
        Answer { "tooManyForTraces", 429, "X-Sentry-Rate-Limits", "60:transaction:organization",
            false, "ratelimit_backoff", false, true },
        Answer { "okButWaitForAll", 200, "X-Sentry-Rate-Limits", "60::organization", false, {},
            true, true },
        Answer { "okButWaitForErrors", 202, "X-Sentry-Rate-Limits", "60:error;default:project",
            false, {}, true, false }),
    caseName);

struct EndlessAnswer
{
    const char *name;
    int status;
    // Why the report was dropped, as the next envelope tells the server; empty: delivered.
    QString dropReason;

    friend void PrintTo(const EndlessAnswer &a, std::ostream *out) { *out << a.name; }
};

class CrashReporterEndlessAnswerTest : public CrashReporterTest,
                                       public ::testing::WithParamInterface<EndlessAnswer>
{};

// An answer whose body never ends is read no further than its start: the request ends, and
// its status counts as the whole answer's would.
TEST_P(CrashReporterEndlessAnswerTest, ReadsOnlyTheStartOfAnAnswer)
{
    LoopbackHttpServer server(GetParam().status);
    server.setEndlessBody();
    plant(reportName(1));
    run(server.endpoint(key, project));
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(pending().isEmpty());

    LoopbackHttpServer next(200);
    plant(reportName(2));
    run(next.endpoint(key, project));
    ASSERT_EQ(next.requests().size(), 1);
    const QJsonArray dropped
        = next.requests().first().payload("client_report").value("discarded_events").toArray();
    const QJsonObject drop { { "reason", GetParam().dropReason }, { "category", "error" },
        { "quantity", 1 } };
    EXPECT_EQ(dropped, GetParam().dropReason.isEmpty() ? QJsonArray() : QJsonArray { drop });
}

INSTANTIATE_TEST_SUITE_P(Answers, CrashReporterEndlessAnswerTest,
    ::testing::Values(
        EndlessAnswer { "ok", 200, {} }, EndlessAnswer { "tooLarge", 413, "send_error" }),
    caseName);

TEST_F(CrashReporterTest, KeepsTheNewestTwentyReports)
{
    LoopbackHttpServer server(202);
    const QString endpoint = server.endpoint(key, project);
    server.close();
    // The files are made in the reverse of their name order, so "newest" must be judged by name
    // and not by file time. Of 25 reports the names 1 to 5 go, and 6 to 25 stay.
    for (int n = 25; n >= 1; --n)
        plant(reportName(n));
    run(endpoint);
    const QStringList kept = pending();
    ASSERT_EQ(kept.size(), 20);
    EXPECT_EQ(kept.first(), reportName(6));
    EXPECT_EQ(kept.last(), reportName(25));
}

TEST_F(CrashReporterTest, KeepsAReportRatherThanFollowARedirect)
{
    LoopbackHttpServer elsewhere(202);
    // A 308 asks for the same request, body included, to be repeated elsewhere, so a client that
    // followed it would show up in the second server's list.
    LoopbackHttpServer server(308);
    server.setLocation(elsewhere.endpoint(key, project) + "/api/42/envelope/");
    plant(reportName(1));
    run(server.endpoint(key, project));
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(elsewhere.requests().isEmpty());
    EXPECT_EQ(pending().size(), 1);
}

TEST_F(CrashReporterTest, AMalformedEndpointSendsNothingAndKeepsTheReports)
{
    LoopbackHttpServer server(202);
    plant(reportName(1));
    // The key is one character short of its 32. The client must still become idle, or run() fails.
    run(server.endpoint(key.left(31), project));
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(pending().size(), 1);
}

TEST_F(CrashReporterTest, DropsAnUnreadableReportWithoutSendingIt)
{
    LoopbackHttpServer server(202);
    // The text breaks off within its first line. The file is removed, so it does not come back at
    // each later start.
    plant(reportName(1), "signal 11 SIG");
    run(server.endpoint(key, project));
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(pending().isEmpty());
}

TEST_F(CrashReporterTest, NeverSendsAnUnfinishedReportAndRemovesItOnceAbandoned)
{
    LoopbackHttpServer server(202);
    // One file was last changed 120 s ago and the other 5 s ago. The young one may still be in the
    // making, so it stays; the age at which a file counts as abandoned has to lie between the two.
    plant(reportName(1) + ".part", report, 120);
    plant(reportName(2) + ".part", report, 5);
    run(server.endpoint(key, project));
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(pending(), QStringList { reportName(2) + ".part" });
}

// A sampling rate and the number of requests it must lead to.
struct Sampling
{
    double rate;
    int sent;

    friend void PrintTo(const Sampling &s, std::ostream *out) { *out << "rate " << s.rate; }
};

class CrashReporterTraceTest : public CrashReporterTest,
                               public ::testing::WithParamInterface<Sampling>
{};

TEST_P(CrashReporterTraceTest, SendsTheLaunchTraceWhenSampled)
{
    LoopbackHttpServer server(200);
    sampleRate = GetParam().rate;
    // No report is planted, so each request is a trace. The 1,500,000,000 ns are 1.5 s, which puts
    // the end at 1700000001.5.
    run(server.endpoint(key, project), 1'500'000'000);
    ASSERT_EQ(server.requests().size(), GetParam().sent);
    if (GetParam().sent == 0)
        return;
    EXPECT_EQ(server.requests().first().item().value("type").toString(), "transaction");
    const QJsonObject event = server.requests().first().event();
    EXPECT_EQ(event.value("sample_rate").toDouble(), GetParam().rate);
    EXPECT_DOUBLE_EQ(event.value("start_timestamp").toDouble(), 1700000000.0);
    EXPECT_DOUBLE_EQ(event.value("timestamp").toDouble(), 1700000001.5);
    EXPECT_EQ(event.value("contexts")["trace"]["op"].toString(), "app.launch");
}

struct Consent
{
    const char *name;
    bool enabled;
    // The item types expected at the server, in sorted order, as the test sorts what it received.
    QStringList sent;

    friend void PrintTo(const Consent &c, std::ostream *out) { *out << c.name; }
};

class CrashReporterConsentTest : public CrashReporterTest,
                                 public ::testing::WithParamInterface<Consent>
{};

// Turned off, nothing goes out and the report waits for a start where sending is allowed.
TEST_P(CrashReporterConsentTest, SendsOnlyWhileTheUserAllowsIt)
{
    LoopbackHttpServer server(200);
    // The sample rate stays at 1.0, so only the missing consent can hold the trace back.
    sendingEnabled = GetParam().enabled;
    plant(reportName(1));
    run(server.endpoint(key, project), 1'000'000'000);
    QStringList types;
    for (const LoopbackHttpServer::Request &request : server.requests())
        types.append(request.item().value("type").toString());
    types.sort();
    EXPECT_EQ(types, GetParam().sent);
    EXPECT_EQ(pending().size(), GetParam().sent.isEmpty() ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Consents, CrashReporterConsentTest,
    ::testing::Values(
        Consent { "enabled", true, { "event", "transaction" } }, Consent { "disabled", false, {} }),
    caseName);

// A client told to stop while it sends keeps the reports it has not sent yet.
TEST_F(CrashReporterTest, StopsSendingOnceTurnedOff)
{
    LoopbackHttpServer server(200);
    plant(reportName(1));
    plant(reportName(2));
    CrashReporterOptions options;
    options.setEndpoint(server.endpoint(key, project));
    options.setReportDirectory(directory.path());
    // The client is built by hand because sending has to be turned off between
    // sendPendingReports() and the event loop, where run() offers no place to step in.
    CrashReporter reporter(options);
    QSignalSpy idle(&reporter, &CrashReporter::idle);
    reporter.sendPendingReports();
    // The first report is already on its way and is completed, so it leaves the folder. The second
    // has not been started and stays, and the trace asked for after this is not sent, which makes
    // one request in all.
    reporter.setSendingEnabled(false);
    reporter.traceLaunch(
        QDateTime::fromSecsSinceEpoch(1700000000, QTimeZone::utc()), 1'000'000'000);
    ASSERT_TRUE(idle.wait(10000));
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(pending(), QStringList { reportName(2) });
}

// Only the two ends of the range give a certain count; a rate between them would make the test
// depend on chance.
INSTANTIATE_TEST_SUITE_P(
    Rates, CrashReporterTraceTest, ::testing::Values(Sampling { 1.0, 1 }, Sampling { 0.0, 0 }));

} // namespace
