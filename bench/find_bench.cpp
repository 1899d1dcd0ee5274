// SPDX-License-Identifier: MIT
// The find bar: the next match at the end of a 60 MiB pane, against QTextDocument::find over a
// plain document of the same text, with the longest time the window's thread is held meanwhile;
// and a key typed with the bar open and 1,000 matches in sight, against the same key with the
// bar closed.
#include "benchdocuments.h"
#include "content/content.h"
#include "document/singleviewcontroller.h"
#include "document/singlewindowcontroller.h"
#include "editors/textview.h"
#include "find/findbar.h"
#include "find/findquery.h"
#include "targetreporter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

namespace {

// Lines of a few thousand characters, as pasted notes have them, and the match at the very end.
QString hugeText()
{
    const QString paragraph = QStringLiteral("a plan, the train and the tea. ").repeated(130);
    return (paragraph + u'\n').repeated(15'700) + QStringLiteral("the needle");
}

// A window whose Distractions pane holds `distractions`, with the find bar open on that pane and
// looking for `text`; the focus is back in the pane.
struct FindWindow
{
    FindWindow(const QString &distractions, const QString &text, QSize size)
        : content("", "", distractions)
        , window(&settings)
    {
        window.viewController()->setRepresentedObject(&content);
        window.resize(size);
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            qFatal("the benchmark's window never became active");
        pane()->setFocus();
        pane()->moveCursor(QTextCursor::Start);
        bar()->openFind();
        QTest::keyClicks(bar()->findChild<QLineEdit *>(), text);
        settle();
        bar()->findNext();
        settle();
        pane()->setFocus();
    }

    TextView *pane() const { return window.viewController()->textView(Pane::Distractions); }
    FindBar *bar() const { return window.findChild<FindBar *>(); }

    void settle() const
    {
        while (bar()->searching() || bar()->status().contains(QLatin1String("Counting")))
            QCoreApplication::processEvents();
    }

    QTemporaryDir folder;
    QSettings settings { folder.filePath("settings.ini"), QSettings::IniFormat };
    Content content;
    SingleWindowController window;
};

FindWindow *huge = nullptr;
QTextDocument *plainHuge = nullptr;
FindWindow *crowded = nullptr;
// The longest stretch, in nanoseconds, that the window's thread spent on one event, or on the
// request itself, while a match was being found.
qint64 longestStall = 0;

// Processes the events that come until the answer, each batch timed as a stall of the thread.
void waitForTheMatch(QElapsedTimer &stall)
{
    while (huge->bar()->searching()) {
        stall.restart();
        QCoreApplication::processEvents();
        longestStall = qMax(longestStall, stall.nsecsElapsed());
    }
}

void findNext(benchmark::State &state)
{
    TextView *pane = huge->pane();
    QElapsedTimer stall;
    for (auto _ : state) {
        state.PauseTiming();
        pane->moveCursor(QTextCursor::Start);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        stall.start();
        huge->bar()->findNext();
        longestStall = qMax(longestStall, stall.nsecsElapsed());
        waitForTheMatch(stall);
    }
    if (pane->textCursor().selectedText() != QLatin1String("needle"))
        state.SkipWithError("the needle was not found");
}

void plainFind(benchmark::State &state)
{
    for (auto _ : state) {
        const QTextCursor found = plainHuge->find(QStringLiteral("needle"), QTextCursor(plainHuge));
        benchmark::DoNotOptimize(found.position());
    }
}

// Lines of words in which nearly every other character is an "a".
QString crowdedText()
{
    return (QStringLiteral("banana papaya cabana ").repeated(8) + u'\n').repeated(300);
}

// A typed character at the start of the first line in sight, so that every line in sight is
// drawn again; the text is restored after each.
void typedCharacter(benchmark::State &state, bool barOpen)
{
    FindBar *bar = crowded->bar();
    TextView *pane = crowded->pane();
    const int height = crowded->window.height();
    if (barOpen != bar->isVisible()) {
        barOpen ? bar->openFind() : bar->closeBar();
        // The panes keep their height, whether the bar takes room below them or not.
        crowded->window.resize(
            crowded->window.width(), height + (barOpen ? 1 : -1) * bar->height());
        crowded->settle();
        pane->setFocus();
    }
    const int undoSteps = pane->document()->availableUndoSteps();
    for (int round = 0; round < 20; ++round) {
        pane->moveCursor(QTextCursor::Start);
        QTest::keyClick(pane, Qt::Key_A);
        QCoreApplication::processEvents();
        restore(pane, undoSteps, QTextCursor::Start);
    }
    for (auto _ : state) {
        QTest::keyClick(pane, Qt::Key_A);
        QCoreApplication::processEvents();
        state.PauseTiming();
        restore(pane, undoSteps, QTextCursor::Start);
        state.ResumeTiming();
    }
}

void typedWithTheBarOpen(benchmark::State &state)
{
    typedCharacter(state, true);
}

void typedWithTheBarClosed(benchmark::State &state)
{
    typedCharacter(state, false);
}

BENCHMARK(findNext)->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(3);
BENCHMARK(plainFind)->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(3);
BENCHMARK(typedWithTheBarClosed)->Unit(benchmark::kMicrosecond)->Repetitions(15)->MinTime(0.2);
BENCHMARK(typedWithTheBarOpen)->Unit(benchmark::kMicrosecond)->Repetitions(15)->MinTime(0.2);

// The matches that the crowded pane shows.
qint64 matchesInSight()
{
    const TextView *pane = crowded->pane();
    const int from = pane->cursorForPosition(QPoint(0, 0)).position();
    const QPoint corner(pane->viewport()->width(), pane->viewport()->height());
    const int to = pane->cursorForPosition(corner).position();
    const QString shown = pane->document()->toPlainText().mid(from, to - from);
    return matchesInText(shown, crowded->bar()->query()).size();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // A blinking caret repaints the pane now and then, in any timing.
    QApplication::setCursorFlashTime(0);
    FindWindow hugeWindow(hugeText(), QStringLiteral("needle"), QSize(1200, 800));
    QTextDocument plain;
    plain.setPlainText(hugeText());
    FindWindow crowdedWindow(crowdedText(), QStringLiteral("a"), QSize(2200, 1300));
    huge = &hugeWindow;
    plainHuge = &plain;
    crowded = &crowdedWindow;
    const qint64 shown = matchesInSight();
    std::fprintf(stderr, "matches in sight while typing: %lld\n", shown);
    const int status = runBenchmarks(argc, argv,
        { { "find the next match in 60 MiB over QTextDocument::find", "findNext", "plainFind",
              1.2 },
            { "typed key, find bar open with matches in sight, over closed", "typedWithTheBarOpen",
                "typedWithTheBarClosed", 1.1 } });
    const bool quick
        = reportLimit("longest window stall while finding", double(longestStall) / 1e6, 16, "ms");
    const bool crowdedEnough = reportTarget(
        "1,000 matches over those in sight", 1000.0 / double(qMax(shown, qint64(1))), 1.0);
    return status == 0 && quick && crowdedEnough ? 0 : 1;
}
