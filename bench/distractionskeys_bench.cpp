// SPDX-License-Identifier: MIT
// The cost of a typed character in the Distractions pane, key and processing included, at the end
// of the text and at its start, where a layout must shift every line below: in a document of
// 170,000 paragraphs against one of 10 KiB; and in 1 MiB of misspelled words, with spelling
// checked against without.
#include "benchdocuments.h"
#include "benchspelling.h"
#include "content/content.h"
#include "editors/textview.h"
#include "hugedocuments.h"
#include "spelling/panespelling.h"
#include "spelling/spellchecker.h"
#include "targetreporter.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <map>

namespace {

constexpr int smallParagraphs = 200;
constexpr int largeParagraphs = 170'000;
constexpr qsizetype misspelledBytes = 1024 * 1024;

// The Distractions pane of a document, shown as a window shows it.
struct Pane
{
    explicit Pane(const QByteArray &file)
        : content("", "", "")
    {
        readDocument(content, file);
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

// A pane of misspelled words, its spelling checked or not.
struct SpellingPane
{
    explicit SpellingPane(bool checking)
    {
        checker.setEnabled(checking);
        checker.setLanguage(QStringLiteral("en_US"));
        loadSpelling(checker);
        new PaneSpelling(&pane.view, &checker);
        pane.view.repaint();
    }

    QTemporaryDir home;
    QSettings settings { home.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat };
    SpellChecker checker { &settings };
    Pane pane { misspelledDocument(misspelledBytes) };
};

// The panes of each size, made by main before the benchmarks run and gone before the
// application is.
std::map<int, Pane *> paneOfSize;
// The panes of misspelled words, by whether their spelling is checked.
std::map<bool, SpellingPane *> spellingPane;

void press(QWidget *widget)
{
    QTest::keyClick(widget, Qt::Key_A);
    QCoreApplication::processEvents();
}

// A typed character with the caret at `caret`, timed alone; the text is restored after each. A
// few untimed rounds first meet caches, layout and allocator as the timed ones do.
void typeInto(benchmark::State &state, TextView *view, QTextCursor::MoveOperation caret)
{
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

void typedCharacter(benchmark::State &state, QTextCursor::MoveOperation caret)
{
    typeInto(state, &paneOfSize.at(int(state.range(0)))->view, caret);
}

// A typed character at the end of 1 MiB of misspelled words, which are in sight.
void typedMisspelled(benchmark::State &state, bool checking)
{
    typeInto(state, &spellingPane.at(checking)->pane.view, QTextCursor::End);
}

void timing(benchmark::internal::Benchmark *bench)
{
    bench->Unit(benchmark::kMicrosecond)->Repetitions(7)->MinTime(0.1);
}

void sizes(benchmark::internal::Benchmark *bench)
{
    bench->Arg(smallParagraphs)->Arg(largeParagraphs)->Apply(timing);
}

BENCHMARK_CAPTURE(typedCharacter, atEnd, QTextCursor::End)->Apply(sizes);
BENCHMARK_CAPTURE(typedCharacter, atStart, QTextCursor::Start)->Apply(sizes);
BENCHMARK_CAPTURE(typedMisspelled, checked, true)->Apply(timing);
BENCHMARK_CAPTURE(typedMisspelled, unchecked, false)->Apply(timing);

std::vector<BenchTarget> targets()
{
    std::vector<BenchTarget> targets;
    for (const std::string place : { "atEnd", "atStart" }) {
        const std::string name = "typedCharacter/" + place + "/";
        targets.push_back({ "typedCharacter " + place + ", 170,000 paragraphs over 10 KiB",
            name + std::to_string(largeParagraphs), name + std::to_string(smallParagraphs), 1.5 });
    }
    targets.push_back({ "typedCharacter in 1 MiB of misspelled words, spelling checked over not",
        "typedMisspelled/checked", "typedMisspelled/unchecked", 1.1 });
    return targets;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // A blinking caret repaints the pane that has the focus, now and then, in any timing.
    QApplication::setCursorFlashTime(0);
    Pane small(encodeFile(tallDistractions(smallParagraphs)));
    Pane large(encodeFile(tallDistractions(largeParagraphs)));
    paneOfSize = { { smallParagraphs, &small }, { largeParagraphs, &large } };
    SpellingPane checked(true);
    SpellingPane unchecked(false);
    spellingPane = { { true, &checked }, { false, &unchecked } };
    return runBenchmarks(argc, argv, targets());
}
