// SPDX-License-Identifier: MIT
// Opening a document until its window has been painted once, against a plain text editor showing
// the same file's text: the time in this process, and the peak memory of each in a process of
// its own. A 10 MiB document against a QTextEdit; a 60 MiB one, and one whose Doing text is a
// single 1 MiB line of words, against a QPlainTextEdit; one whose Doing text is a single 1 MiB
// word against the document of the line of words, as the plain editors take minutes over it. And
// the 10 MiB document with its spelling checked against without.
#include "benchdocuments.h"
#include "benchspelling.h"
#include "document/dialogprompts.h"
#include "document/document.h"
#include "document/documentcontroller.h"
#include "document/singlewindowcontroller.h"
#include "hugedocuments.h"
#include "spelling/spellchecker.h"
#include "targetreporter.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextEdit>

#include <cstdio>

namespace {

constexpr qsizetype MiB = 1024 * 1024;

// What a document's opening is measured against: a plain editor, or the opening of the
// document whose Doing text is a 1 MiB line of words.
enum class Baseline { TextEdit, PlainTextEdit, LineOfWords };

/// A document to open, and what its opening must keep within against the plain editor.
struct OpenCase
{
    // Names the case in its benchmarks' and targets' names; empty for the 10 MiB case, whose
    // names came first.
    std::string name;
    QByteArray (*file)();
    Baseline baseline;
    double timeLimit;
    // The peak memory is measured only for a limit above 0.
    double memoryLimit;
};

const OpenCase cases[] = {
    { "", [] { return generatedDocument(10 * MiB); }, Baseline::TextEdit, 2.0, 1.5 },
    { "60 MiB", [] { return generatedDocument(60 * MiB); }, Baseline::PlainTextEdit, 1.5, 1.5 },
    { "1 MiB line", [] { return encodeFile(longDoingLine(MiB)); }, Baseline::PlainTextEdit, 1.5,
        0 },
    { "1 MiB word", [] { return encodeFile(longDoingWord(MiB)); }, Baseline::LineOfWords, 1.5, 0 },
};

// The case whose opening a LineOfWords case is measured against.
constexpr const char *lineOfWords = "openDocument/1 MiB line";

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

// The program's documents, with settings of their own.
struct Opening
{
    QTemporaryDir settingsDir;
    QSettings settings { settingsDir.filePath(QStringLiteral("settings.ini")),
        QSettings::IniFormat };
    DialogPrompts prompts;
    DocumentController controller { &settings, &prompts };
};

// Opens the document in its window, paints it once and closes it again.
void openDocumentWindow(DocumentController &controller, const QString &path)
{
    Document *document = controller.openDocument(path);
    document->window()->repaint();
    controller.closeDocument(document);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Reads the same file into a plain editor and paints it once.
template<typename Edit>
void openPlainEdit(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    Edit edit;
    edit.setPlainText(QString::fromUtf8(file.readAll()));
    edit.resize(1280, 800);
    edit.show();
    edit.repaint();
}

void openPlain(Baseline baseline, const QString &path)
{
    if (baseline == Baseline::TextEdit)
        openPlainEdit<QTextEdit>(path);
    else
        openPlainEdit<QPlainTextEdit>(path);
}

void openDocument(benchmark::State &state, const QString &path)
{
    Opening opening;
    for (auto _ : state)
        openDocumentWindow(opening.controller, path);
}

// The opening with spelling checked in American English or not, the dictionary loaded first.
void openSpelled(benchmark::State &state, const QString &path, bool checking)
{
    Opening opening;
    SpellChecker *spelling = opening.controller.spelling();
    spelling->setEnabled(checking);
    spelling->setLanguage(QStringLiteral("en_US"));
    loadSpelling(*spelling);
    for (auto _ : state)
        openDocumentWindow(opening.controller, path);
}

BenchTarget registerSpelled(const QString &path)
{
    for (const bool checking : { true, false }) {
        const std::string name
            = std::string("openDocument/spelling ") + (checking ? "checked" : "unchecked");
        benchmark::RegisterBenchmark(name.c_str(), openSpelled, path, checking)
            ->Unit(benchmark::kMillisecond);
    }
    return { "open and paint, spelling checked over not", "openDocument/spelling checked",
        "openDocument/spelling unchecked", 1.1 };
}

// A name with the case's name after it, if it has one.
std::string withCase(const std::string &name, const OpenCase &openCase, const char *between)
{
    return openCase.name.empty() ? name : name + between + openCase.name;
}

// Registers the case's benchmarks, its own and its plain editor's if it has one, and gives its
// timing target.
BenchTarget registerCase(const OpenCase &openCase, const QString &path)
{
    const std::string document = withCase("openDocument", openCase, "/");
    const std::string plain = withCase("openPlain", openCase, "/");
    const std::string name = withCase("open and paint", openCase, ", ");
    benchmark::RegisterBenchmark(document.c_str(), openDocument, path)
        ->Unit(benchmark::kMillisecond);
    if (openCase.baseline == Baseline::LineOfWords)
        return { name, document, lineOfWords, openCase.timeLimit };
    benchmark::RegisterBenchmark(plain.c_str(), [&openCase, path](benchmark::State &state) {
        for (auto _ : state)
            openPlain(openCase.baseline, path);
    })->Unit(benchmark::kMillisecond);
    return { name, document, plain, openCase.timeLimit };
}

// The high-water mark of this process's resident memory. Unlike getrusage's, it starts anew
// at exec, so a child does not inherit the peak of the process that started it.
long peakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

// The peak memory of this program opening the document one way, in a process of its own.
long peakKiBOf(const QString &way, const QString &path)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), { "--peak-memory", way, path });
    child.waitForFinished(600000);
    // The number is the last line; the program's diagnostics come before it.
    return child.readAllStandardOutput().trimmed().split('\n').last().toLong();
}

int measurePeakMemory(const QString &way, const QString &path)
{
    if (way == QLatin1String("document")) {
        Opening opening;
        openDocumentWindow(opening.controller, path);
    } else {
        openPlain(
            way == QLatin1String("plain") ? Baseline::TextEdit : Baseline::PlainTextEdit, path);
    }
    std::printf("%ld\n", peakKiB());
    return 0;
}

// The peak memory of the document's opening over the plain editor's, against the case's limit.
bool memoryTargetMet(const OpenCase &openCase, const QString &path)
{
    const long document = peakKiBOf("document", path);
    const long plain
        = peakKiBOf(openCase.baseline == Baseline::TextEdit ? "plain" : "plaintext", path);
    const std::string name = withCase("peak memory", openCase, ", ");
    std::fprintf(stderr, "%s: document %ld KiB, plain %ld KiB\n", name.c_str(), document, plain);
    const bool measured = document > 0 && plain > 0;
    return measured && reportTarget(name, double(document) / plain, openCase.memoryLimit);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() == 4 && arguments[1] == QLatin1String("--peak-memory"))
        return measurePeakMemory(arguments[2], arguments[3]);
    QTemporaryDir dir;
    std::vector<BenchTarget> targets;
    QStringList paths;
    for (const OpenCase &openCase : cases) {
        paths.append(dir.filePath(QStringLiteral("day%1.quillfold").arg(paths.size())));
        writeFile(paths.last(), openCase.file());
        targets.push_back(registerCase(openCase, paths.last()));
    }
    targets.push_back(registerSpelled(paths.first()));
    const int timing = runBenchmarks(argc, argv, targets);
    bool memory = true;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (cases[i].memoryLimit > 0)
            memory = memoryTargetMet(cases[i], paths[i]) && memory;
    }
    return timing == 0 && memory ? 0 : 1;
}
