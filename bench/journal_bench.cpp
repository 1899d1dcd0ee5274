// SPDX-License-Identifier: MIT
// What the recovery journal costs the GUI thread: typing in a 1 MiB Doing pane with the journal
// on against off, and the longest pause of the GUI thread while the recovery file of a 1 MiB
// document is written.
#include "benchdocuments.h"
#include "content/content.h"
#include "document/document.h"
#include "document/recoveryjournal.h"
#include "editors/doingtextview.h"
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

namespace {

constexpr qsizetype documentSize = 1024 * 1024;

// A brisk typist's keys a second.
constexpr int keysPerSecond = 10;

// The journal's timer fires once per journalDelayMs of typing; that is once every this many key
// presses.
constexpr int keysPerSnapshot = keysPerSecond * Document::journalDelayMs / 1000;

// The runs whose longest pause counts.
constexpr int pauseRuns = 20;

// No write may take longer than this; a write that never lands ends the wait all the same.
constexpr qint64 writeDeadlineMs = 30000;

// The journal of the typing benchmarks.
RecoveryJournal *typingJournal = nullptr;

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
// so each iteration's typing is one undo step of its own, which restore() takes back.
struct TypingPane
{
    TypingPane(const QByteArray &bytes, RecoveryJournal *journal)
        : document(journal)
    {
        document.content()->readFileData(bytes);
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

// The panes with the journal on and off, made before the benchmarks run.
TypingPane *journalOn = nullptr;
TypingPane *journalOff = nullptr;

// Waits until the recovery file that the snapshot handed off is written, then removes it, so
// that the next write shows by its appearance. Waiting for the journal's thread to be done would
// end the thread, which in the app stays between writes 2 s apart (a pool thread idles for 30 s
// before it ends), and the next write would start a new thread beside the timed keys.
void awaitWrite()
{
    const auto written = [] { return !typingJournal->ids().isEmpty(); };
    if (!QTest::qWaitFor(written, writeDeadlineMs))
        std::fprintf(stderr, "the recovery file was not written\n");
    for (const QString &id : typingJournal->ids())
        typingJournal->remove(id);
    QTest::qWaitFor([&] { return !written(); }, writeDeadlineMs);
}

// One iteration is 2 s of typing: keysPerSnapshot letters and the one snapshot that the
// journal's timer takes meanwhile, called here directly. Waiting for real timer firings would
// need seconds per firing and would count a firing or not by chance; this way every iteration
// holds exactly its share. The write that the snapshot hands off is waited for untimed: for the
// user it runs beside a few of the 20 keys, while here it would run beside all of them, and
// what it does to the GUI thread is measured by the pause below. With the journal off,
// writeJournal() returns at once, as it does in the app. Both then wait as long as a typist
// does between two keys: what runs within a few tens of milliseconds after a synced write runs
// slower (here, 20 keys pressed back to back right after it took 1.2 times as long, and 1.03
// times 50 ms later). Real keys, a tenth of a second apart, meet that with one key at most.
template<bool on>
void typedKeys(benchmark::State &state)
{
    TypingPane &typing = on ? *journalOn : *journalOff;
    const int undoSteps = typing.pane.document()->availableUndoSteps();
    for (auto _ : state) {
        for (int key = 0; key < keysPerSnapshot; ++key) {
            QTest::keyClick(&typing.pane, Qt::Key_A);
            QCoreApplication::processEvents();
        }
        typing.document.writeJournal();
        state.PauseTiming();
        if (on)
            awaitWrite();
        restore(&typing.pane, undoSteps);
        QTest::qWait(1000 / keysPerSecond);
        state.ResumeTiming();
    }
    typingJournal->waitForWrites();
}

// A fixed count: the untimed part of an iteration (the synced write of the recovery file) takes
// far longer than the timed one, which would otherwise need hundreds.
void typing(benchmark::internal::Benchmark *bench)
{
    bench->Unit(benchmark::kMillisecond)->Iterations(50)->Repetitions(9);
}

BENCHMARK(typedKeys<true>)->Apply(typing);
BENCHMARK(typedKeys<false>)->Apply(typing);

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
void watchWrite(RecoveryJournal &journal, Pause &longest)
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

// Times writeJournal() on an edited document.
void timeSnapshot(Document &document, Pause &longest)
{
    QTextCursor cursor(document.content()->doingString());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("a"));
    const double cpuBefore = usageOfThisThread().cpuMs;
    QElapsedTimer clock;
    clock.start();
    document.writeJournal();
    longest.snapshotMs = std::max(longest.snapshotMs, clock.nsecsElapsed() / 1e6);
    longest.snapshotCpuMs = std::max(longest.snapshotCpuMs, usageOfThisThread().cpuMs - cpuBefore);
}

// Runs of an edit and the journal's write of it. Each run starts without a recovery file in
// the journal, so that its appearance tells that the write is done, and without the journal's
// thread, which the write starts anew as the first write after a quiet half minute does.
Pause longestPause(Document &document, RecoveryJournal &journal)
{
    Pause longest;
    for (int run = 0; run < pauseRuns; ++run) {
        document.discardJournal();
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
    RecoveryJournal ownJournal(folder.filePath(QStringLiteral("recovery")));
    QSettings settings(folder.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    Document document(&ownJournal);
    document.content()->readFileData(bytes);
    document.makeWindow(&settings);
    finishLayout(*document.content());
    const Pause pause = longestPause(document, ownJournal);
    std::fprintf(stderr,
        "journal pause, %s: writeJournal() %.2f ms (%.2f ms processor time), longest "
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

// Runs the typing benchmarks. Their panes are gone when it returns, so that no repaint of
// theirs is counted in the pauses measured after.
int runTypingBenchmarks(int argc, char **argv)
{
    QTemporaryDir folder;
    RecoveryJournal recovery(folder.filePath(QStringLiteral("recovery")));
    typingJournal = &recovery;
    const QByteArray bytes = doingDocument(documentSize);
    TypingPane on(bytes, typingJournal);
    TypingPane off(bytes, nullptr);
    journalOn = &on;
    journalOff = &off;
    return runBenchmarks(argc, argv,
        { { "key press with the journal on over off, 1 MiB", "typedKeys<true>", "typedKeys<false>",
            1.1 } },
        true);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // A blinking caret repaints the focused pane now and then, in any timing.
    QApplication::setCursorFlashTime(0);
    const int typing = runTypingBenchmarks(argc, argv);
    const bool pause = reportPause();
    return typing == 0 && pause ? 0 : 1;
}
