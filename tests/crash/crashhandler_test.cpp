// SPDX-License-Identifier: MIT
// Runs the helper program, which starts the client as the app does, in a home of its own.
#include "loopbackhttpserver.h"
#include "scratchfilesystem.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <pwd.h>
#include <unistd.h>

namespace {

// Runs a helper program that crashes on request and checks what it leaves behind. runHelper starts
// it with a temporary home and a chosen endpoint and waits for its end; reports() then lists the
// report files and errors holds its standard error. A "crash" run leaves a report, and a later
// "send" run in the same home picks it up and posts it to a local server, so the order of the runs
// matters. The tests look at the file, at its stack compared with what readelf says of the
// executable, and at the requests received.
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
        // Set even when empty, so that an endpoint in the environment of the test run never
        // reaches the helper.
        environment.insert("QUILLFOLD_CRASH_REPORT_ENDPOINT", endpoint);
        // The sanitizer's own handlers stay out of the way, so the crash reaches ours.
        environment.insert("ASAN_OPTIONS",
            "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0:"
            "allow_user_segv_handler=1:detect_leaks=0");
        helper.setProcessEnvironment(environment);
        // The spy exists before the start, so the end of a very short run is not missed. Its wait
        // runs the event loop, which lets objects on this thread keep working while the helper
        // runs.
        QSignalSpy finished(&helper, &QProcess::finished);
        helper.start(CRASH_HELPER, arguments);
        ASSERT_TRUE(finished.wait(30000)) << "the helper did not end";
        // Each run replaces the text, so later checks see the output of the latest run only.
        errors = helper.readAllStandardError();
    }

    // Searches the whole home, so a report written to a wrong folder is found too.
    QStringList reports(const QString &filter = QStringLiteral("*.crash")) const
    {
        QStringList found;
        QDirIterator it(home.path(), { filter }, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found.append(it.next());
        return found;
    }

    // A fresh folder for each test, removed with the fixture; runs within one test share it.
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
{};

TEST_P(CrashHandlerSignalTest, WritesOneReportAndDiesByTheSameSignal)
{
    runHelper({ "crash", GetParam().name, document });
    // On Unix, Qt gives the signal number as the exit code of a process killed by a signal. The
    // two checks together show that the handler let the process die of its signal instead of
    // exiting.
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
    // The report may hold private data, so neither the group nor others may read it.
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.startsWith(QByteArray("signal ") + QByteArray::number(GetParam().signal) + ' '
        + GetParam().name + '\n'))
        << text.constData();
    EXPECT_TRUE(text.contains("\nrelease quillfold@")) << text.constData();
    // The line breaks on both sides make sure the word is a whole line, not part of another one.
    const qsizetype backtrace = text.indexOf("\nbacktrace\n");
    ASSERT_GE(backtrace, 0) << text.constData();
    // Looks only behind the marker, so an address in the head does not count.
    EXPECT_TRUE(text.mid(backtrace).contains("[0x")) << text.constData();
    // The document was passed as an argument, so the helper had the name in its memory when it
    // crashed.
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
    // This run without a limit shows how long a whole report is and where its backtrace starts.
    runHelper({ "crash", "SIGSEGV", document });
    ASSERT_EQ(reports().size(), 1) << errors.constData();
    QFile first(reports().first());
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    const QByteArray whole = first.readAll();
    // Removed so that any file found later comes from a run under the limit.
    ASSERT_TRUE(first.remove());
    // 11 is the length of the marker with its two line breaks. If it is missing, indexOf gives -1
    // and head becomes 10, which the next check refuses.
    const qsizetype head = whole.indexOf("\nbacktrace\n") + 11;
    ASSERT_GT(head, 11);
    // With a head of 400 bytes in a report of 3000, the limits are 200 and 400 + 1300 = 1700.
    for (const qsizetype limit : { head / 2, head + (whole.size() - head) / 2 }) {
        {
            // The block ends the life of the limit object before the checks below run.
            const FileSizeLimit cut { rlim_t(limit) };
            ASSERT_TRUE(cut.isSet());
            runHelper({ "crash", "SIGSEGV", document });
        }
        EXPECT_EQ(helper.exitStatus(), QProcess::CrashExit) << errors.constData();
        // Writing past the file size limit raises SIGXFSZ, which by default ends the process, so
        // the exit code must show that the first signal still won.
        EXPECT_EQ(helper.exitCode(), SIGSEGV) << limit;
        // The wider pattern also finds a partial file whose name goes on after ".crash".
        EXPECT_TRUE(reports("*.crash*").isEmpty()) << limit;
        EXPECT_TRUE(errors.contains("crash report not written ")) << errors.constData();
    }
}

// The frames and modules of a report, as the handler writes them.
struct CrashStack
{
    struct Module
    {
        quint64 address;
        quint64 size;
        QByteArray buildId;
        QByteArray name;
    };
    QList<quint64> frames;
    QList<Module> modules;

    // Reads the lines between the two markers as frames and those after the second as modules.
    // From "f(+0x1a)[0x55d0]" it takes what follows the last "[0x", drops the closing bracket and
    // reads 55d0 as hexadecimal, 21968.
    explicit CrashStack(const QByteArray &report)
    {
        const QList<QByteArray> lines = report.split('\n');
        const qsizetype modulesAt = lines.indexOf("modules");
        for (qsizetype i = lines.indexOf("backtrace") + 1; i < modulesAt; ++i) {
            const QByteArray &line = lines.at(i);
            frames.append(
                line.mid(line.lastIndexOf("[0x") + 3).chopped(1).toULongLong(nullptr, 16));
        }
        for (const QByteArray &line : lines.mid(modulesAt + 1)) {
            const QList<QByteArray> fields = line.split(' ');
            // A module line has a keyword, address, size, build id and name. The empty piece after
            // the final line break has fewer fields and is skipped; a name with spaces is joined
            // together again.
            if (fields.size() >= 5)
                modules.append({ fields.at(1).toULongLong(nullptr, 16), fields.at(2).toULongLong(),
                    fields.at(3), fields.mid(4).join(' ') });
        }
    }

    // The end address is exclusive. Returns null for an address outside the listed modules;
    // otherwise the pointer is into this object's list and valid only as long as that is.
    const Module *moduleOf(quint64 address) const
    {
        for (const Module &module : modules) {
            if (address >= module.address && address < module.address + module.size)
                return &module;
        }
        return nullptr;
    }
};

QByteArray readelf(const QStringList &arguments)
{
    QProcess process;
    process.start("readelf", arguments + QStringList { CRASH_HELPER });
    process.waitForFinished(30000);
    // An EXPECT, because the ASSERT macros cannot be used in a function that returns a value;
    // after a failure the callers go on with whatever output there is.
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
    return process.readAllStandardOutput();
}

// The helper's functions whose demangled names contain one of names, as [start, end) offsets
// from the start of its lowest segment.
QList<std::pair<quint64, quint64>> functionsIn(const QStringList &names)
{
    // Captures the virtual address of the first LOAD line. ELF lists these segments in ascending
    // order, so the first is the lowest.
    static const QRegularExpression load(
        QStringLiteral(R"(^\s*LOAD\s+0x[0-9a-f]+\s+0x([0-9a-f]+))"),
        QRegularExpression::MultilineOption);
    const quint64 lowest = load.match(readelf({ "-lW" })).captured(1).toULongLong(nullptr, 16);
    // The groups are the address in hexadecimal, the size in decimal and the demangled name;
    // symbols other than functions do not match.
    static const QRegularExpression symbol(
        QStringLiteral(R"(^\s*\d+:\s+([0-9a-f]+)\s+(\d+)\s+FUNC\s+\S+\s+\S+\s+\S+\s+(.+)$)"));
    QList<std::pair<quint64, quint64>> ranges;
    for (const QByteArray &line : readelf({ "-sWC" }).split('\n')) {
        const QRegularExpressionMatch match = symbol.match(QString::fromUtf8(line));
        if (!match.hasMatch())
            continue;
        // Taking the lowest address away makes the offset independent of how the helper was
        // linked: 0x401230 with a lowest segment at 0x400000 gives 0x1230.
        const quint64 start = match.captured(1).toULongLong(nullptr, 16) - lowest;
        for (const QString &name : names) {
            // A name may match several functions, and readelf may list one function in two symbol
            // tables, so the result can hold more ranges than names.
            if (match.captured(3).contains(name))
                ranges.append({ start, start + match.captured(2).toULongLong() });
        }
    }
    return ranges;
}

// Each case sets either function or module and leaves the other null; the test picks its check by
// whether function is null.
struct FaultCase
{
    const char *name;
    int signal;
    // Where the first frame must be: a function of the helper, or a module's name.
    const char *function;
    const char *module;

    friend void PrintTo(const FaultCase &c, std::ostream *out) { *out << c.name; }
};

class CrashHandlerStackTest : public CrashHandlerTest,
                              public ::testing::WithParamInterface<FaultCase>
{};

// A server can only place a crash from the faulting instruction and the modules' build ids: the
// stack must start where the fault was, hold nothing of the handler, and every frame must lie in
// a listed module.
TEST_P(CrashHandlerStackTest, StartsAtTheFaultAndListsTheModules)
{
    runHelper({ "crash", GetParam().name, document });
    ASSERT_EQ(reports().size(), 1) << errors.constData();
    QFile file(reports().first());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    const CrashStack stack(text);
    ASSERT_FALSE(stack.frames.isEmpty()) << text.constData();
    for (quint64 frame : stack.frames)
        EXPECT_NE(stack.moduleOf(frame), nullptr) << std::hex << frame << '\n' << text.constData();
    ASSERT_FALSE(stack.modules.isEmpty()) << text.constData();
    // Takes the first listed module for the executable; the name check confirms it, and the
    // address comparisons below depend on it.
    const CrashStack::Module &executable = stack.modules.first();
    EXPECT_EQ(executable.name, "crashhelper");
    // 40 hexadecimal digits are a 20-byte build id; the word boundary refuses a longer one.
    static const QRegularExpression buildIdLine(QStringLiteral(R"(Build ID: ([0-9a-f]{40})\b)"));
    const QString buildId = buildIdLine.match(readelf({ "-nW" })).captured(1);
    ASSERT_FALSE(buildId.isEmpty());
    EXPECT_EQ(executable.buildId, buildId.toLatin1());

    // The ranges are offsets within the file, while the frames are addresses in the crashed
    // process, so the load address from the report is added to each range.
    const auto inAny = [&](quint64 address, const QList<std::pair<quint64, quint64>> &ranges) {
        for (const auto &[start, end] : ranges) {
            if (address >= executable.address + start && address < executable.address + end)
                return true;
        }
        return false;
    };
    const quint64 first = stack.frames.first();
    // A bad memory access faults in the helper's own function, whereas an abort is raised inside
    // the C library, so there only the module is checked.
    if (GetParam().function != nullptr)
        EXPECT_TRUE(inAny(first, functionsIn({ GetParam().function }))) << text.constData();
    else
        EXPECT_TRUE(
            stack.moduleOf(first) && stack.moduleOf(first)->name.startsWith(GetParam().module))
            << text.constData();
    // The "::" in front and the bracket behind pin each name to a whole function name.
    const auto handler = functionsIn({ "::onFatalSignal(", "::saveReport(", "::writeReport(",
        "::writeBacktrace(", "::crashStack(" });
    // Without this check, a handler function that was renamed or inlined away would match nothing,
    // and the loop below would pass without testing anything.
    ASSERT_GE(handler.size(), 5);
    for (quint64 frame : stack.frames)
        EXPECT_FALSE(inAny(frame, handler)) << std::hex << frame << '\n' << text.constData();
}

INSTANTIATE_TEST_SUITE_P(Faults, CrashHandlerStackTest,
    ::testing::Values(FaultCase { "SIGSEGV", SIGSEGV, "crashByFault()", nullptr },
        FaultCase { "SIGABRT", SIGABRT, nullptr, "libc.so" }));

// The launch may finish before the client starts or after; either way one trace goes out.
class CrashHandlerSendTest : public CrashHandlerTest,
                             public ::testing::WithParamInterface<const char *>
{};

TEST_P(CrashHandlerSendTest, TheNextStartSendsTheReportAndOneLaunchTrace)
{
    runHelper({ "crash", "SIGSEGV", document });
    ASSERT_EQ(reports().size(), 1);
    LoopbackHttpServer server(202);
    runHelper({ GetParam() }, server.endpoint(key, 42));
    EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit) << errors.constData();
    ASSERT_EQ(server.requests().size(), 2) << errors.constData();
    // Keyed by the type of the item, so it does not matter which of the two requests arrives
    // first.
    QHash<QString, QJsonObject> events;
    // Nothing of the user: the document's name, the home folder, the host or the user name.
    QStringList personal { "merger", "5f2c", QRegularExpression::escape(home.path()) };
    for (const QString &name :
        { QSysInfo::machineHostName(), QString::fromLocal8Bit(getpwuid(getuid())->pw_name) }) {
        // The word boundaries keep a short name such as "ci" from matching inside "specific". An
        // empty name is left out, since its pattern would match at any word boundary.
        if (!name.isEmpty())
            personal.append(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(name)));
    }
    const QRegularExpression personalPattern(personal.join(u'|'));
    for (const LoopbackHttpServer::Request &request : server.requests()) {
        const QString body = QString::fromUtf8(request.body);
        EXPECT_FALSE(body.contains(personalPattern))
            << personalPattern.match(body).captured().toStdString();
        events.insert(request.item().value("type").toString(), request.event());
    }
    const QJsonObject exception
        = events.value("event").value("exception")["values"].toArray().at(0).toObject();
    EXPECT_EQ(exception.value("type").toString(), "SIGSEGV");
    EXPECT_FALSE(exception.value("stacktrace")["frames"].toArray().isEmpty());
    EXPECT_EQ(events.value("transaction").value("sample_rate").toDouble(), 1.0);
    // Once the server has accepted the report, the file must be gone, or the next start would send
    // it again.
    EXPECT_TRUE(reports().isEmpty());
    EXPECT_TRUE(errors.contains("sent report ")) << errors.constData();
    EXPECT_TRUE(errors.contains("sent launch trace (202)")) << errors.constData();
}

INSTANTIATE_TEST_SUITE_P(
    Orders, CrashHandlerSendTest, ::testing::Values("send", "send-finished-first"));

// A real crash's request, checked by the protocol vendor's own parsers as a server takes it:
// its authentication, its envelope, and a debug image for every frame's address.
TEST_F(CrashHandlerTest, AServerTakesTheRequestOfARealCrash)
{
    runHelper({ "crash", "SIGSEGV", document });
    LoopbackHttpServer server(200);
    const QString endpoint = server.endpoint(key, 42);
    runHelper({ "send" }, endpoint);
    // The launch trace arrives at the same server, so the crash is picked out by its item type.
    const auto crash = std::find_if(server.requests().begin(), server.requests().end(),
        [](const auto &request) { return request.item().value("type") == "event"; });
    ASSERT_NE(crash, server.requests().end()) << errors.constData();
    QTemporaryDir request;
    QJsonObject headers;
    for (auto it = crash->headers.begin(); it != crash->headers.end(); ++it)
        headers.insert(QString::fromLatin1(it.key()), QString::fromLatin1(it.value()));
    const QJsonObject head { { "method", QString::fromLatin1(crash->method) },
        { "path", QString::fromLatin1(crash->path) }, { "headers", headers } };
    // The checking script gets the request as two files: method, path and headers as JSON, and the
    // body in wire form.
    QFile headFile(request.filePath("head.json"));
    QFile bodyFile(request.filePath("body"));
    ASSERT_TRUE(headFile.open(QIODevice::WriteOnly) && bodyFile.open(QIODevice::WriteOnly));
    headFile.write(QJsonDocument(head).toJson());
    bodyFile.write(crash->wireBody);
    // Closing writes out what is still buffered before the script reads the files.
    headFile.close();
    bodyFile.close();
    QProcess check;
    // Puts both output streams of the script into the message shown on failure.
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start("/usr/bin/python3", { CHECK_ENVELOPE, request.path(), endpoint });
    ASSERT_TRUE(check.waitForFinished(60000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAll().constData();
}

TEST_F(CrashHandlerTest, AMalformedEndpointIsReportedOnceWithoutItsKey)
{
    runHelper({ "crash", "SIGABRT", document });
    LoopbackHttpServer server(202);
    // One digit too many makes a key of 33 characters, which the endpoint parser has to refuse.
    runHelper({ "send" }, server.endpoint(key + "0", 42));
    EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit) << errors.constData();
    EXPECT_TRUE(server.requests().isEmpty());
    // The report stays on disk, so a later start with a good endpoint can still send it.
    EXPECT_EQ(reports().size(), 1);
    EXPECT_EQ(errors.count("malformed crash report endpoint"), 1) << errors.constData();
    // The 32-digit key is the beginning of the malformed one, so this finds it even if the longer
    // string was printed.
    EXPECT_FALSE(errors.contains(key.toLatin1())) << errors.constData();
}

} // namespace
