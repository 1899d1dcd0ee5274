// SPDX-License-Identifier: MIT
// The cost of a key press in the Doing pane, keys and their processing included, in a pane of
// 10 KiB and of 1 MiB of tasks, against a plain QTextEdit holding the same text.
#include "benchdocuments.h"
#include "content/content.h"
#include "editors/doingtextview.h"
#include "platform/textformat.h"
#include "platform/verbatimtext.h"
#include "targetreporter.h"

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
        content.readFileData(doingDocument(size));
        doing.attachDocument(content.doingString());
        plain.setPlainText(verbatimText(*content.doingString()));
        plain.document()->setDefaultFont(paneFont());
        for (QTextEdit *pane : { static_cast<QTextEdit *>(&doing), &plain }) {
            pane->resize(800, 600);
            pane->show();
            pane->moveCursor(QTextCursor::End);
            QTest::keyClick(pane, Qt::Key_Space);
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

template<bool doing>
void typedCharacter(benchmark::State &state)
{
    QTextEdit *edit = pane(state, doing);
    for (auto _ : state)
        press(edit, Qt::Key_A);
}

// Undoes what the iteration did, down to the given number of undo steps, and puts the caret
// at the end again, so that every timed key meets the text as it was. The Doing pane reads
// its list model again after each undo, as it does for the user.
void restore(QTextEdit *edit, int undoSteps)
{
    auto *pane = qobject_cast<TextView *>(edit);
    while (edit->document()->availableUndoSteps() > undoSteps) {
        if (pane)
            pane->undoEdit();
        else
            edit->undo();
    }
    edit->moveCursor(QTextCursor::End);
    QCoreApplication::processEvents();
}

// A new task at the end.
template<bool doing>
void returnKey(benchmark::State &state)
{
    QTextEdit *edit = pane(state, doing);
    const int undoSteps = edit->document()->availableUndoSteps();
    for (auto _ : state) {
        press(edit, Qt::Key_Return);
        state.PauseTiming();
        restore(edit, undoSteps);
        state.ResumeTiming();
    }
}

// The completion of a task added untimed just before.
template<bool doing>
void shiftReturn(benchmark::State &state)
{
    QTextEdit *edit = pane(state, doing);
    const int undoSteps = edit->document()->availableUndoSteps();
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
        ->Repetitions(3)
        ->MinTime(0.2);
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
    for (const std::string key : { "typedCharacter", "returnKey", "shiftReturn" }) {
        const std::string doing = key + "<true>/";
        const std::string plain = key + "<false>/";
        targets.push_back({ key + " 1 MiB over 10 KiB", doing + "1048576", doing + "10240", 1.5 });
        targets.push_back({ key + " over plain, 10 KiB", doing + "10240", plain + "10240", 2.0 });
        targets.push_back(
            { key + " over plain, 1 MiB", doing + "1048576", plain + "1048576", 2.0 });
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
