// SPDX-License-Identifier: MIT
#include "crash/crashreporter.h"
#include "loopbackhttpserver.h"
#include "printers.h"

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString key = QStringLiteral("0123456789abcdef0123456789abcdef");
constexpr int project = 42;
// A report as the signal handler writes it, with a module in a folder that names its user.
const QByteArray report = "signal 11 SIGSEGV\n"
                          "time 1700000000\n"
                          "release quillfold@0.1.0\n"
                          "os Debian GNU/Linux 12 (bookworm)\n"
                          "backtrace\n"
                          "/home/alice/bin/quillfold(crashHere+0x1a)[0x55d0c0de1234]\n"
                          "/lib/x86_64-linux-gnu/libc.so.6(+0x271ca)[0x7f00c0de5678]\n";

QString reportName(int n)
{
    return QStringLiteral("%1-000000000-100.crash").arg(1700000000 + n, 12, 10, QLatin1Char('0'));
}

class CrashReporterTest : public ::testing::Test
{
protected:
    void plant(const QString &name, const QByteArray &text = report, qint64 ageSeconds = 0)
    {
        QFile file(directory.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(text), text.size());
        // Flushed first, as the write would otherwise make it new again.
        ASSERT_TRUE(file.flush());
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
        options.setReportDirectory(directory.path());
        CrashReporter reporter(options);
        QSignalSpy idle(&reporter, &CrashReporter::idle);
        reporter.sendPendingReports();
        if (launchDurationNs)
            reporter.traceLaunch(
                QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC), *launchDurationNs);
        ASSERT_TRUE(idle.wait(10000));
    }

    QStringList pending() const
    {
        return QDir(directory.path()).entryList(QDir::Files, QDir::Name);
    }

    QTemporaryDir directory;
    double sampleRate = 1.0;
};

TEST_F(CrashReporterTest, PostsAReportAsAnEnvelopeWithTheKeyAndTheClient)
{
    LoopbackHttpServer server(202);
    plant(reportName(1));
    run(server.endpoint(key, project));
    ASSERT_EQ(server.requests().size(), 1);
    const LoopbackHttpServer::Request &request = server.requests().first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/api/42/envelope/");
    const QByteArray auth = request.headers.value("x-quillfold-auth");
    EXPECT_TRUE(auth.contains("key=" + key.toLatin1())) << auth.constData();
    EXPECT_TRUE(auth.contains("client=quillfold-crash/0.1.0")) << auth.constData();
    EXPECT_EQ(request.item().value("type").toString(), "event");
    EXPECT_EQ(request.item().value("length").toInt(), request.body.split('\n').value(2).size());

    const QJsonObject event = request.event();
    EXPECT_EQ(event.value("release").toString(), "quillfold@0.1.0");
    EXPECT_EQ(event.value("level").toString(), "fatal");
    EXPECT_EQ(event.value("timestamp").toInteger(), 1700000000);
    const QJsonObject exception = event.value("exception")["values"].toArray().at(0).toObject();
    EXPECT_EQ(exception.value("type").toString(), "SIGSEGV");
    EXPECT_EQ(exception.value("mechanism")["meta"]["signal"]["number"].toInt(), 11);
    const QJsonArray frames = exception.value("stacktrace")["frames"].toArray();
    ASSERT_EQ(frames.size(), 2);
    EXPECT_EQ(frames.last()["package"].toString(), "quillfold");
    EXPECT_EQ(frames.last()["function"].toString(), "crashHere+0x1a");
    EXPECT_EQ(frames.last()["instruction_addr"].toString(), "0x55d0c0de1234");
    EXPECT_FALSE(request.body.contains("alice"));
}

struct Answer
{
    int status; // 0: nothing listens
    bool kept;

    friend void PrintTo(const Answer &a, std::ostream *out) { *out << "status " << a.status; }
};

class CrashReporterAnswerTest : public CrashReporterTest,
                                public ::testing::WithParamInterface<Answer>
{ };

TEST_P(CrashReporterAnswerTest, KeepsAReportOnlyWhenItMayBeTakenLater)
{
    LoopbackHttpServer server(GetParam().status);
    const QString endpoint = server.endpoint(key, project);
    if (GetParam().status == 0)
        server.close();
    plant(reportName(1));
    run(endpoint);
    EXPECT_EQ(server.requests().size(), GetParam().status == 0 ? 0 : 1);
    EXPECT_EQ(pending().size(), GetParam().kept ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, CrashReporterAnswerTest,
    ::testing::Values(Answer { 200, false }, Answer { 202, false }, Answer { 400, false },
        Answer { 404, false }, Answer { 429, true }, Answer { 500, true }, Answer { 503, true },
        Answer { 0, true }));

TEST_F(CrashReporterTest, KeepsTheNewestTwentyReports)
{
    LoopbackHttpServer server(503);
    for (int n = 25; n >= 1; --n)
        plant(reportName(n));
    run(server.endpoint(key, project));
    EXPECT_EQ(server.requests().size(), 20);
    const QStringList kept = pending();
    ASSERT_EQ(kept.size(), 20);
    EXPECT_EQ(kept.first(), reportName(6));
    EXPECT_EQ(kept.last(), reportName(25));
}

TEST_F(CrashReporterTest, KeepsAReportRatherThanFollowARedirect)
{
    LoopbackHttpServer elsewhere(202);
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
    run(server.endpoint(key.left(31), project));
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(pending().size(), 1);
}

TEST_F(CrashReporterTest, DropsAnUnreadableReportWithoutSendingIt)
{
    LoopbackHttpServer server(202);
    plant(reportName(1), "signal 11 SIG");
    run(server.endpoint(key, project));
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(pending().isEmpty());
}

TEST_F(CrashReporterTest, NeverSendsAnUnfinishedReportAndRemovesItOnceAbandoned)
{
    LoopbackHttpServer server(202);
    plant(reportName(1) + ".part", report, 120);
    plant(reportName(2) + ".part", report, 5);
    run(server.endpoint(key, project));
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(pending(), QStringList { reportName(2) + ".part" });
}

struct Sampling
{
    double rate;
    int sent;

    friend void PrintTo(const Sampling &s, std::ostream *out) { *out << "rate " << s.rate; }
};

class CrashReporterTraceTest : public CrashReporterTest,
                               public ::testing::WithParamInterface<Sampling>
{ };

TEST_P(CrashReporterTraceTest, SendsTheLaunchTraceWhenSampled)
{
    LoopbackHttpServer server(200);
    sampleRate = GetParam().rate;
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

INSTANTIATE_TEST_SUITE_P(
    Rates, CrashReporterTraceTest, ::testing::Values(Sampling { 1.0, 1 }, Sampling { 0.0, 0 }));

} // namespace
