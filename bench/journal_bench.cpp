// SPDX-License-Identifier: MIT
// What the recovery journal costs the GUI thread: typing in a 1 MiB Doing pane with the journal
// on against off, and the longest pause of the GUI thread while the recovery file of a 1 MiB
// document is written.
#include "benchdocuments.h"
#include "content/content.h"
#include "document/document.h"
#include "editors/doingtextview.h"
#include "recovery/recoveryfilekeeper.h"
#include "recovery/recoveryfilestore.h"
#include "targetreporter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <time.h>
#endif

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

namespace {

constexpr qsizetype documentSize = 1024 * 1024;

// A brisk typist's keys a second.
constexpr int keysPerSecond = 10;

// The journal's timer fires once per writeDelayMs of typing; that is once every this many key
// presses.
constexpr int keysPerSnapshot = keysPerSecond * RecoveryFileKeeper::writeDelayMs / 1000;

// The runs whose longest pause counts.
constexpr int pauseRuns = 20;

// No write may take longer than this; a write that never lands ends the wait all the same.
constexpr qint64 writeDeadlineMs = 30000;

// The journal of the typing benchmark.
RecoveryFileStore *typingJournal = nullptr;

// A text that a view shows anew is laid out in the background during its first second, in
// steps that hold the event loop for tens of milliseconds. That is not the journal's doing, so
// the layout is finished here at once.
void finishLayout(const Content &content)
{
    for (QTextDocument *pane :
        { content.doingString(), content.todoString(), content.distractionsString() })
        pane->pageCount();
}

// A document over `bytes` whose Doing text is shown in a pane, caret at the end. It is not
// modified: the text document merges typing into the last undo step only while it is modified,
// so each turn's typing is one undo step of its own, which restore() takes back.
struct TypingPane
{
    TypingPane(const QByteArray &bytes, RecoveryFileStore *journal)
        : document(journal)
    {
        readDocument(*document.content(), bytes);
        pane.attachDocument(document.content()->doingString());
        pane.resize(800, 600);
        pane.show();
        finishLayout(*document.content());
        pane.moveCursor(QTextCursor::End);
        QCoreApplication::processEvents();
    }

    Document document;
    DoingTextView pane;
};

// The panes with the journal on and off, made before the benchmark runs.
TypingPane *journalOn = nullptr;
TypingPane *journalOff = nullptr;

// A typist's pause between two keys.
constexpr int keyGapMs = 1000 / keysPerSecond;

// The writer's work leaves the GUI thread slower for a while after it: the keys pressed a
// typist's pause after a write meet that. Each turn starts this long after the last write, so
// that only its own write touches it.
constexpr int settleMs = 300;

// The time of 2 s of typing in `typing`: the one snapshot that the journal's timer takes and
// keysPerSnapshot letters. The snapshot is taken here directly: waiting for real timer firings
// would need seconds per firing and would count a firing or not by chance. The write that it
// hands off is waited for untimed: for the user it runs beside one or two keys, while here it
// would run beside all of them, and what it does to the GUI thread is measured by the pause
// below. The wait blocks: a wait that polled the folder would itself slow the keys after it,
// by about 4% here. It also ends the journal's thread, so that each snapshot here starts one,
// which the app's does only after a quiet half minute. The keys then come a typist's pause after
// the write. With the journal off, the write returns at once, as it does in the app.
double typingSeconds(TypingPane &typing, bool journalOn)
{
    const int undoSteps = typing.pane.document()->availableUndoSteps();
    typing.pane.activateWindow();
    if (!QTest::qWaitForWindowActive(&typing.pane))
        std::fprintf(stderr, "a pane did not become active\n");
    QTest::qWait(settleMs);
    QTest::keyClick(&typing.pane, Qt::Key_A);
    QElapsedTimer clock;
    clock.start();
    typing.document.recoveryFile()->write();
    double seconds = clock.nsecsElapsed() / 1e9;
    if (journalOn)
        typingJournal->waitForWrites();
    QTest::qWait(keyGapMs);
    clock.start();
    for (int key = 0; key < keysPerSnapshot; ++key) {
        QTest::keyClick(&typing.pane, Qt::Key_A);
        QCoreApplication::processEvents();
    }
    seconds += clock.nsecsElapsed() / 1e9;
    restore(&typing.pane, undoSteps);
    // Stops the journal's timer, which the keys started, before it fires in another turn.
    typing.document.recoveryFile()->write();
    if (journalOn)
        typingJournal->waitForWrites();
    return seconds;
}

// The ratios of the typing time with the journal on over off, one per iteration.
std::vector<double> typingRatios;

// Each iteration types into both panes in turn, in alternating order, and keeps the ratio of
// the two times. The host's speed drifts by a quarter within seconds here, which the fastest of
// repeated runs, each a few seconds of one pane, caught as a 10% difference between two panes
// that both had the journal off; two turns within a second meet the same host.
void typedKeys(benchmark::State &state)
{
    for (auto _ : state) {
        const bool onFirst = typingRatios.size() % 2 == 0;
        double seconds[2] = {};
        for (const bool on : { onFirst, !onFirst })
            seconds[on] = typingSeconds(on ? *journalOn : *journalOff, on);
        state.SetIterationTime(seconds[true] + seconds[false]);
        typingRatios.push_back(seconds[true] / seconds[false]);
    }
}

// A fixed count: the untimed part of an iteration (the waits and the synced write of the
// recovery file) takes far longer than the timed one, which would otherwise need hundreds.
BENCHMARK(typedKeys)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(25)
    ->Repetitions(9);

// The ratio at `fraction` of the paired ratios, in order.
double pairedRatio(double fraction)
{
    if (typingRatios.empty())
        return std::numeric_limits<double>::infinity();
    const auto at = typingRatios.begin() + qsizetype(fraction * (typingRatios.size() - 1));
    std::nth_element(typingRatios.begin(), at, typingRatios.end());
    return *at;
}

// What the calling thread has used so far: its processor time, how often it gave up the
// processor to wait (for a lock, for the disk), and how often other threads took it from it.
// Counted on Linux only.
struct ThreadUsage
{
    double cpuMs = 0;
    long waits = 0;
    long preemptions = 0;
};

ThreadUsage usageOfThisThread()
{
#ifdef Q_OS_LINUX
    // The processor time of getrusage() is precise only over long spans.
    timespec cpu {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    return { cpu.tv_sec * 1e3 + cpu.tv_nsec / 1e6, usage.ru_nvcsw, usage.ru_nivcsw };
#else
    return {};
#endif
}

// Over several runs, the longest of each time and the sum of each count. The processor time
// tells, on a busy machine, how much of the wall time was the GUI thread's own work.
struct Pause
{
    double snapshotMs = 0;
    double snapshotCpuMs = 0;
    double gapMs = 0;
    long waits = 0;
    long preemptions = 0;
};

// Runs the event loop until the recovery file is in place, keeping the longest gap between two
// of its iterations and counting the GUI thread's waits: anything that the background write
// held the GUI thread on shows in either. The folder is read only when it changes, so that the
// watching itself does not wait for the writer's hold on it.
void watchWrite(RecoveryFileStore &journal, Pause &longest)
{
    QFileSystemWatcher watcher({ journal.folder() });
    bool written = !journal.ids().isEmpty();
    QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &watcher,
        [&] { written = !journal.ids().isEmpty(); });
    const ThreadUsage before = usageOfThisThread();
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 gap = 0;
    while (!written && clock.elapsed() < writeDeadlineMs) {
        QCoreApplication::processEvents();
        const qint64 now = clock.nsecsElapsed();
        gap = std::max(gap, now - last);
        last = now;
    }
    const ThreadUsage after = usageOfThisThread();
    longest.waits += after.waits - before.waits;
    longest.preemptions += after.preemptions - before.preemptions;
    longest.gapMs = std::max(longest.gapMs, gap / 1e6);
    journal.waitForWrites();
}

// Times the recovery file's write() on an edited document.
void timeSnapshot(Document &document, Pause &longest)
{
    QTextCursor cursor(document.content()->doingString());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("a"));
    const double cpuBefore = usageOfThisThread().cpuMs;
    QElapsedTimer clock;
    clock.start();
    document.recoveryFile()->write();
    longest.snapshotMs = std::max(longest.snapshotMs, clock.nsecsElapsed() / 1e6);
    longest.snapshotCpuMs = std::max(longest.snapshotCpuMs, usageOfThisThread().cpuMs - cpuBefore);
}

// Runs of an edit and the journal's write of it. Each run starts without a recovery file in
// the journal, so that its appearance tells that the write is done, and without the journal's
// thread, which the write starts anew as the first write after a quiet half minute does.
Pause longestPause(Document &document, RecoveryFileStore &journal)
{
    Pause longest;
    for (int run = 0; run < pauseRuns; ++run) {
        document.recoveryFile()->discard();
        journal.waitForWrites();
        timeSnapshot(document, longest);
        watchWrite(journal, longest);
    }
    return longest;
}

// The longest pause of the GUI thread for a document of `bytes`, printed with its parts. The
// journal is its own, so that no other document's recovery file is in its folder. The document
// has its window, unshown, as every document that the user edits has.
double pauseMs(const char *name, const QByteArray &bytes)
{
    QTemporaryDir folder;
    RecoveryFileStore ownJournal(folder.filePath(QStringLiteral("recovery")));
    QSettings settings(folder.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    Document document(&ownJournal);
    readDocument(*document.content(), bytes);
    document.makeWindow(&settings);
    finishLayout(*document.content());
    const Pause pause = longestPause(document, ownJournal);
    std::fprintf(stderr,
        "journal pause, %s: write() %.2f ms (%.2f ms processor time), longest "
        "event-loop gap while writing %.2f ms; while writing, the GUI thread waited %ld times "
        "and was preempted %ld times\n",
        name, pause.snapshotMs, pause.snapshotCpuMs, pause.gapMs, pause.waits, pause.preemptions);
    return std::max(pause.snapshotMs, pause.gapMs);
}

// A 1 MiB document of short Doing tasks has the most lines per byte of the realistic ones,
// and the snapshot's cost goes by the line; a mixed one with 1 MiB of Distractions is the
// other kind of large document.
bool reportPause()
{
    const double pause = std::max(pauseMs("1 MiB of Doing", doingDocument(documentSize)),
        pauseMs("1 MiB mixed", generatedDocument(documentSize)));
    return reportTarget("GUI thread pause writing a 1 MiB journal (ms)", pause, 16.0);
}

// Runs the typing benchmark and prints its target. Its panes are gone when it returns, so that
// no repaint of theirs is counted in the pauses measured after.
bool reportTyping(int argc, char **argv)
{
    QTemporaryDir folder;
    RecoveryFileStore recovery(folder.filePath(QStringLiteral("recovery")));
    typingJournal = &recovery;
    const QByteArray bytes = doingDocument(documentSize);
    TypingPane on(bytes, typingJournal);
    TypingPane off(bytes, nullptr);
    journalOn = &on;
    journalOff = &off;
    runBenchmarks(argc, argv, {});
    std::fprintf(stderr, "journal on over off, %zu paired turns: quartiles %.2f, %.2f, %.2f\n",
        typingRatios.size(), pairedRatio(0.25), pairedRatio(0.5), pairedRatio(0.75));
    return reportTarget("key press with the journal on over off, 1 MiB (median of paired turns)",
        pairedRatio(0.5), 1.1);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // A blinking caret repaints the focused pane now and then, in any timing.
    QApplication::setCursorFlashTime(0);
    const bool typing = reportTyping(argc, argv);
    const bool pause = reportPause();
    return typing && pause ? 0 : 1;
}
