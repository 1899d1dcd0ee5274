// SPDX-License-Identifier: MIT
// Runs the helper program, which starts the client as the app does, in a home of its own.
#include "loopbackhttpserver.h"
#include "scratchfilesystem.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

namespace {

const QString key = QStringLiteral("0123456789abcdef0123456789abcdef");
// A document path the user had open; no report may hold it.
const QString document = QStringLiteral("/home/alice/Plans for the merger 5f2c.quillfold");

class CrashHandlerTest : public ::testing::Test
{
protected:
    // Runs the helper with these arguments and endpoint until it ends.
    void runHelper(const QStringList &arguments, const QString &endpoint = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home.path());
        environment.insert("XDG_DATA_HOME", home.filePath("data"));
        environment.insert("QUILLFOLD_CRASH_REPORT_ENDPOINT", endpoint);
        // The sanitizer's own handlers stay out of the way, so the crash reaches ours.
        environment.insert("ASAN_OPTIONS",
            "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0:"
            "allow_user_segv_handler=1:detect_leaks=0");
        helper.setProcessEnvironment(environment);
        QSignalSpy finished(&helper, &QProcess::finished);
        helper.start(CRASH_HELPER, arguments);
        ASSERT_TRUE(finished.wait(30000)) << "the helper did not end";
        errors = helper.readAllStandardError();
    }

    QStringList reports(const QString &filter = QStringLiteral("*.crash")) const
    {
        QStringList found;
        QDirIterator it(home.path(), { filter }, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found.append(it.next());
        return found;
    }

    QTemporaryDir home;
    QProcess helper;
    QByteArray errors;
};

struct Crash
{
    const char *name;
    int signal;

    friend void PrintTo(const Crash &c, std::ostream *out) { *out << c.name; }
};

class CrashHandlerSignalTest : public CrashHandlerTest, public ::testing::WithParamInterface<Crash>
{ };

TEST_P(CrashHandlerSignalTest, WritesOneReportAndDiesByTheSameSignal)
{
    runHelper({ "crash", GetParam().name, document });
    EXPECT_EQ(helper.exitStatus(), QProcess::CrashExit) << errors.constData();
    EXPECT_EQ(helper.exitCode(), GetParam().signal);
    const QStringList found = reports();
    ASSERT_EQ(found.size(), 1) << errors.constData();
    EXPECT_TRUE(found.first().startsWith(home.filePath("data/quillfold/crash-reports/")))
        << found.first().toStdString();
    EXPECT_TRUE(errors.contains("crash report written " + found.first().toUtf8()))
        << errors.constData();
    QFile file(found.first());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.startsWith(QByteArray("signal ") + QByteArray::number(GetParam().signal) + ' '
        + GetParam().name + '\n'))
        << text.constData();
    EXPECT_TRUE(text.contains("\nrelease quillfold@")) << text.constData();
    const qsizetype backtrace = text.indexOf("\nbacktrace\n");
    ASSERT_GE(backtrace, 0) << text.constData();
    EXPECT_TRUE(text.mid(backtrace).contains("[0x")) << text.constData();
    EXPECT_FALSE(text.contains("merger 5f2c")) << text.constData();
}

INSTANTIATE_TEST_SUITE_P(Signals, CrashHandlerSignalTest,
    ::testing::Values(Crash { "SIGSEGV", SIGSEGV }, Crash { "SIGBUS", SIGBUS },
        Crash { "SIGILL", SIGILL }, Crash { "SIGFPE", SIGFPE }, Crash { "SIGABRT", SIGABRT }));

// A report cut off by a full disk would pass for a whole one at the next start. The file size
// limit, which the helper inherits, cuts the report once in its head and once in its
// backtrace; it must then be gone, and the process must still die by its own signal.
TEST_F(CrashHandlerTest, AReportThatCannotBeWrittenInFullLeavesNothing)
{
    runHelper({ "crash", "SIGSEGV", document });
    ASSERT_EQ(reports().size(), 1) << errors.constData();
    QFile first(reports().first());
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    const QByteArray whole = first.readAll();
    ASSERT_TRUE(first.remove());
    const qsizetype head = whole.indexOf("\nbacktrace\n") + 11;
    ASSERT_GT(head, 11);
    for (const qsizetype limit : { head / 2, head + (whole.size() - head) / 2 }) {
        {
            const FileSizeLimit cut { rlim_t(limit) };
            ASSERT_TRUE(cut.isSet());
            runHelper({ "crash", "SIGSEGV", document });
        }
        EXPECT_EQ(helper.exitStatus(), QProcess::CrashExit) << errors.constData();
        EXPECT_EQ(helper.exitCode(), SIGSEGV) << limit;
        EXPECT_TRUE(reports("*.crash*").isEmpty()) << limit;
        EXPECT_TRUE(errors.contains("crash report not written ")) << errors.constData();
    }
}

// The launch may finish before the client starts or after; either way one trace goes out.
class CrashHandlerSendTest : public CrashHandlerTest,
                             public ::testing::WithParamInterface<const char *>
{ };

TEST_P(CrashHandlerSendTest, TheNextStartSendsTheReportAndOneLaunchTrace)
{
    runHelper({ "crash", "SIGSEGV", document });
    ASSERT_EQ(reports().size(), 1);
    LoopbackHttpServer server(202);
    runHelper({ GetParam() }, server.endpoint(key, 42));
    EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit) << errors.constData();
    ASSERT_EQ(server.requests().size(), 2) << errors.constData();
    QHash<QString, QJsonObject> events;
    for (const LoopbackHttpServer::Request &request : server.requests()) {
        EXPECT_FALSE(request.body.contains("merger 5f2c"));
        events.insert(request.item().value("type").toString(), request.event());
    }
    const QJsonObject exception
        = events.value("event").value("exception")["values"].toArray().at(0).toObject();
    EXPECT_EQ(exception.value("type").toString(), "SIGSEGV");
    EXPECT_FALSE(exception.value("stacktrace")["frames"].toArray().isEmpty());
    EXPECT_EQ(events.value("transaction").value("sample_rate").toDouble(), 1.0);
    EXPECT_TRUE(reports().isEmpty());
    EXPECT_TRUE(errors.contains("sent report ")) << errors.constData();
    EXPECT_TRUE(errors.contains("sent launch trace (202)")) << errors.constData();
}

INSTANTIATE_TEST_SUITE_P(
    Orders, CrashHandlerSendTest, ::testing::Values("send", "send-finished-first"));

TEST_F(CrashHandlerTest, AMalformedEndpointIsReportedOnceWithoutItsKey)
{
    runHelper({ "crash", "SIGABRT", document });
    LoopbackHttpServer server(202);
    runHelper({ "send" }, server.endpoint(key + "0", 42));
    EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit) << errors.constData();
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(reports().size(), 1);
    EXPECT_EQ(errors.count("malformed crash report endpoint"), 1) << errors.constData();
    EXPECT_FALSE(errors.contains(key.toLatin1())) << errors.constData();
}

} // namespace
