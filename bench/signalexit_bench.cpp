// SPDX-License-Identifier: MIT
// How long the real program takes to end after SIGTERM while it lays out a tall document: what a
// logout or a shutdown waits for. The program runs on the offscreen platform in a home of its own
// with a document whose Distractions are 170,000 paragraphs (about 8.9 MB). The signal goes the
// moment the window is about to be shown, as its panes measure their blocks and lay out the first
// screen.
#include "hugedocuments.h"
#include "programhome.h"
#include "targetreporter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>

namespace {

constexpr int tallParagraphs = 170000;
constexpr double exitLimitMs = 1000;
constexpr int deadlineMs = 60000;

const char *const targetName = "signal to exit";

// What the program logs as its window is shown, with the debug lines on.
const QByteArray windowShown = "SingleViewController::viewWillAppear invoked";

QProcessEnvironment programEnvironment(const QTemporaryDir &home)
{
    QProcessEnvironment environment = programHomeEnvironment(home);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("quillfold.debug=true"));
    environment.insert(QStringLiteral("QUILLFOLD_CRASH_REPORT_ENDPOINT"), QString());
    return environment;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// Waits until the program has logged that its window is shown.
bool waitForWindow(QProcess &program)
{
    QByteArray log;
    QElapsedTimer waited;
    waited.start();
    while (!log.contains(windowShown) && !waited.hasExpired(deadlineMs)) {
        if (!program.waitForReadyRead(int(deadlineMs - waited.elapsed())))
            return false;
        log += program.readAllStandardError();
    }
    return log.contains(windowShown);
}

bool reportUnmeasured(const char *why)
{
    std::fprintf(stderr, "signal to exit: %s\n", why);
    std::fprintf(stderr, "target %s: not measured MISSED\n", targetName);
    return false;
}

// Sends SIGTERM and reports the time until the program has ended; a program that does not end
// or ends with a failure misses the target too.
bool terminateAndReport(QProcess &program)
{
    QElapsedTimer signalled;
    signalled.start();
    ::kill(pid_t(program.processId()), SIGTERM);
    const bool ended = program.waitForFinished(deadlineMs);
    const double exitMs = double(signalled.elapsed());
    if (!ended)
        std::fprintf(stderr, "the program had not ended %d ms after the signal\n", deadlineMs);
    else if (program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0)
        std::fprintf(stderr, "the program did not end well: %s, exit code %d\n",
            program.exitStatus() == QProcess::NormalExit ? "normal exit" : "crashed",
            program.exitCode());
    const bool endedWell
        = ended && program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
    return reportLimit(targetName, exitMs, exitLimitMs, "ms") && endedWell;
}

// Opens the tall document and measures the program's end while its window comes up.
bool measureSignalToExit(const QTemporaryDir &home)
{
    const FileSections sections = tallDistractions(tallParagraphs);
    const QString document = home.filePath(QStringLiteral("tall.quillfold"));
    if (!writeFile(document, encodeFile(sections)))
        return reportUnmeasured("the document could not be written");
    QProcess program;
    program.setProcessEnvironment(programEnvironment(home));
    program.setStandardOutputFile(QProcess::nullDevice());
    program.setReadChannel(QProcess::StandardError);
    QElapsedTimer run;
    run.start();
    program.start(QStringLiteral(QUILLFOLD_PROGRAM), { document });
    if (!program.waitForStarted(deadlineMs) || !waitForWindow(program))
        return reportUnmeasured("the window did not come up");
    std::fprintf(stderr, "window shown after %lld ms\n", run.elapsed());
    return terminateAndReport(program);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    if (!home.isValid()) {
        reportUnmeasured("no temporary folder");
        return 1;
    }
    return measureSignalToExit(home) ? 0 : 1;
}
