// SPDX-License-Identifier: MIT
// The cost of a key press in the Doing pane, keys and their processing included, in a pane of
// 10 KiB and of 1 MiB of tasks, against a plain QTextEdit holding the same text.
#include "benchdocuments.h"
#include "content/content.h"
#include "editors/doingtextview.h"
#include "targetreporter.h"
#include "text/textformat.h"
#include "text/verbatimtext.h"

#include <QApplication>
#include <QTest>

#include <map>

namespace {

constexpr qsizetype smallSize = 10 * 1024;
constexpr qsizetype largeSize = 1024 * 1024;

// One pane of each kind over the same text, shown and with the caret at the end.
struct Panes
{
    explicit Panes(qsizetype size)
        : content("", "", "")
    {
        readDocument(content, doingDocument(size));
        doing.attachDocument(content.doingString());
        plain.setPlainText(verbatimText(*content.doingString()));
        plain.document()->setDefaultFont(paneFont());
        for (QTextEdit *pane : { static_cast<QTextEdit *>(&doing), &plain }) {
            pane->resize(800, 600);
            pane->show();
            pane->moveCursor(QTextCursor::End);
            QTest::keyClick(pane, Qt::Key_Space);
            // A key typed later would merge into this one's undo step, and the undo that
            // restores the text would take both.
            pane->document()->clearUndoRedoStacks();
        }
        QCoreApplication::processEvents();
    }

    Content content;
    DoingTextView doing;
    QTextEdit plain;
};

// The panes of each size, made by main before the benchmarks run and gone before the
// application is.
std::map<qsizetype, Panes *> panesOfSize;

QTextEdit *pane(benchmark::State &state, bool doing)
{
    Panes *shown = panesOfSize.at(state.range(0));
    return doing ? static_cast<QTextEdit *>(&shown->doing) : &shown->plain;
}

void press(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(widget, key, modifiers);
    QCoreApplication::processEvents();
}

// Presses the key and restores the text, untimed, a few times before the timed rounds, so that
// the first of them meets caches, layout and allocator as the later ones do.
void warmUp(QTextEdit *edit, Qt::Key key, int undoSteps)
{
    for (int round = 0; round < 20; ++round) {
        press(edit, key);
        restore(edit, undoSteps);
    }
}

// One key, timed alone; the text is restored after each.
template<bool doing, Qt::Key key>
void oneKey(benchmark::State &state)
{
    QTextEdit *edit = pane(state, doing);
    const int undoSteps = edit->document()->availableUndoSteps();
    warmUp(edit, key, undoSteps);
    for (auto _ : state) {
        press(edit, key);
        state.PauseTiming();
        restore(edit, undoSteps);
        state.ResumeTiming();
    }
}

// A typed character at the end.
template<bool doing>
void typedCharacter(benchmark::State &state)
{
    oneKey<doing, Qt::Key_A>(state);
}

// A new task at the end.
template<bool doing>
void returnKey(benchmark::State &state)
{
    oneKey<doing, Qt::Key_Return>(state);
}

// The completion of a task added untimed just before.
template<bool doing>
void shiftReturn(benchmark::State &state)
{
    QTextEdit *edit = pane(state, doing);
    const int undoSteps = edit->document()->availableUndoSteps();
    warmUp(edit, Qt::Key_Return, undoSteps);
    for (auto _ : state) {
        state.PauseTiming();
        press(edit, Qt::Key_Return);
        press(edit, Qt::Key_C);
        state.ResumeTiming();
        press(edit, Qt::Key_Return, Qt::ShiftModifier);
        state.PauseTiming();
        restore(edit, undoSteps);
        state.ResumeTiming();
    }
}

void sizes(benchmark::internal::Benchmark *bench)
{
    bench->Arg(smallSize)
        ->Arg(largeSize)
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(7)
        ->MinTime(0.1);
}

BENCHMARK(typedCharacter<true>)->Apply(sizes);
BENCHMARK(typedCharacter<false>)->Apply(sizes);
BENCHMARK(returnKey<true>)->Apply(sizes);
BENCHMARK(returnKey<false>)->Apply(sizes);
BENCHMARK(shiftReturn<true>)->Apply(sizes);
BENCHMARK(shiftReturn<false>)->Apply(sizes);

std::vector<BenchTarget> targets()
{
    std::vector<BenchTarget> targets;
    // A typed character costs the Doing pane little beyond the editor's own work.
    const std::pair<std::string, double> keys[]
        = { { "typedCharacter", 1.3 }, { "returnKey", 2.0 }, { "shiftReturn", 2.0 } };
    for (const auto &[key, overPlain] : keys) {
        const std::string doing = key + "<true>/";
        const std::string plain = key + "<false>/";
        targets.push_back({ key + " 1 MiB over 10 KiB", doing + "1048576", doing + "10240", 1.5 });
        targets.push_back(
            { key + " over plain, 10 KiB", doing + "10240", plain + "10240", overPlain });
        targets.push_back(
            { key + " over plain, 1 MiB", doing + "1048576", plain + "1048576", overPlain });
    }
    return targets;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // A blinking caret repaints whichever pane has the focus, now and then, in any timing.
    QApplication::setCursorFlashTime(0);
    Panes small(smallSize);
    Panes large(largeSize);
    panesOfSize = { { smallSize, &small }, { largeSize, &large } };
    return runBenchmarks(argc, argv, targets());
}
