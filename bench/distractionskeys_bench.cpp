// SPDX-License-Identifier: MIT
// The cost of a typed character in the Distractions pane, key and processing included, at the end
// of the text and at its start, where a layout must shift every line below: in a document of
// 170,000 paragraphs against one of 10 KiB.
#include "benchdocuments.h"
#include "content/content.h"
#include "editors/textview.h"
#include "hugedocuments.h"
#include "targetreporter.h"

#include <QApplication>
#include <QTest>

#include <map>

namespace {

constexpr int smallParagraphs = 200;
constexpr int largeParagraphs = 170'000;

// The Distractions pane of a document, shown as a window shows it.
struct Pane
{
    explicit Pane(int paragraphs)
        : content("", "", "")
    {
        readDocument(content, encodeFile(tallDistractions(paragraphs)));
        view.attachDocument(content.distractionsString());
        view.resize(800, 600);
        view.show();
        view.moveCursor(QTextCursor::End);
        QTest::keyClick(&view, Qt::Key_Space);
        // A key typed later would merge into this one's undo step, and the undo that restores
        // the text would take both.
        view.document()->clearUndoRedoStacks();
        QCoreApplication::processEvents();
    }

    Content content;
    TextView view;
};

// The panes of each size, made by main before the benchmarks run and gone before the
// application is.
std::map<int, Pane *> paneOfSize;

void press(QWidget *widget)
{
    QTest::keyClick(widget, Qt::Key_A);
    QCoreApplication::processEvents();
}

// A typed character with the caret at `caret`, timed alone; the text is restored after each. A
// few untimed rounds first meet caches, layout and allocator as the timed ones do.
void typedCharacter(benchmark::State &state, QTextCursor::MoveOperation caret)
{
    TextView *view = &paneOfSize.at(int(state.range(0)))->view;
    const int undoSteps = view->document()->availableUndoSteps();
    view->moveCursor(caret);
    for (int round = 0; round < 20; ++round) {
        press(view);
        restore(view, undoSteps, caret);
    }
    for (auto _ : state) {
        press(view);
        state.PauseTiming();
        restore(view, undoSteps, caret);
        state.ResumeTiming();
    }
}

void sizes(benchmark::internal::Benchmark *bench)
{
    bench->Arg(smallParagraphs)
        ->Arg(largeParagraphs)
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(7)
        ->MinTime(0.1);
}

BENCHMARK_CAPTURE(typedCharacter, atEnd, QTextCursor::End)->Apply(sizes);
BENCHMARK_CAPTURE(typedCharacter, atStart, QTextCursor::Start)->Apply(sizes);

std::vector<BenchTarget> targets()
{
    std::vector<BenchTarget> targets;
    for (const std::string place : { "atEnd", "atStart" }) {
        const std::string name = "typedCharacter/" + place + "/";
        targets.push_back({ "typedCharacter " + place + ", 170,000 paragraphs over 10 KiB",
            name + std::to_string(largeParagraphs), name + std::to_string(smallParagraphs), 1.5 });
    }
    return targets;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // A blinking caret repaints the pane that has the focus, now and then, in any timing.
    QApplication::setCursorFlashTime(0);
    Pane small(smallParagraphs);
    Pane large(largeParagraphs);
    paneOfSize = { { smallParagraphs, &small }, { largeParagraphs, &large } };
    return runBenchmarks(argc, argv, targets());
}
