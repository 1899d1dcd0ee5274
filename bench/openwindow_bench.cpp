// SPDX-License-Identifier: MIT
// Opening a 10 MiB document until its window has been painted once, against a plain QTextEdit
// showing the same file's text: the time in this process, and the peak memory of each in a
// process of its own.
#include "benchdocuments.h"
#include "document/dialogprompts.h"
#include "document/document.h"
#include "document/documentcontroller.h"
#include "document/singlewindowcontroller.h"
#include "targetreporter.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextEdit>

#include <cstdio>

namespace {

QString documentPath;

void writeDocument(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(generatedDocument(qsizetype(10) * 1024 * 1024));
}

// Opens the document in its window, paints it once and closes it again.
void openDocumentWindow(DocumentController &controller)
{
    Document *document = controller.openDocument(documentPath);
    document->window()->repaint();
    controller.closeDocument(document);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Reads the same file into a plain QTextEdit and paints it once.
void openPlainTextEdit()
{
    QFile file(documentPath);
    file.open(QIODevice::ReadOnly);
    QTextEdit edit;
    edit.setPlainText(QString::fromUtf8(file.readAll()));
    edit.resize(1280, 800);
    edit.show();
    edit.repaint();
}

void openDocument(benchmark::State &state)
{
    QTemporaryDir settingsDir;
    QSettings settings(settingsDir.filePath("settings.ini"), QSettings::IniFormat);
    DialogPrompts prompts;
    DocumentController controller(&settings, &prompts);
    for (auto _ : state)
        openDocumentWindow(controller);
}

void openPlain(benchmark::State &state)
{
    for (auto _ : state)
        openPlainTextEdit();
}

BENCHMARK(openDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(openPlain)->Unit(benchmark::kMillisecond);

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
long peakKiBOf(const QString &way)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), { "--peak-memory", way, documentPath });
    child.waitForFinished(300000);
    // The number is the last line; the program's diagnostics come before it.
    return child.readAllStandardOutput().trimmed().split('\n').last().toLong();
}

int measurePeakMemory(const QString &way)
{
    if (way == QLatin1String("document")) {
        QTemporaryDir settingsDir;
        QSettings settings(settingsDir.filePath("settings.ini"), QSettings::IniFormat);
        DialogPrompts prompts;
        DocumentController controller(&settings, &prompts);
        openDocumentWindow(controller);
    } else {
        openPlainTextEdit();
    }
    std::printf("%ld\n", peakKiB());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() == 4 && arguments[1] == QLatin1String("--peak-memory")) {
        documentPath = arguments[3];
        return measurePeakMemory(arguments[2]);
    }
    QTemporaryDir dir;
    documentPath = dir.filePath("day.quillfold");
    writeDocument(documentPath);
    const int timing
        = runBenchmarks(argc, argv, { { "open and paint", "openDocument", "openPlain", 2.0 } });
    const long document = peakKiBOf("document");
    const long plain = peakKiBOf("plain");
    std::fprintf(stderr, "peak memory: document %ld KiB, plain %ld KiB\n", document, plain);
    const bool measured = document > 0 && plain > 0;
    const bool memory = measured && reportTarget("peak memory", double(document) / plain, 1.5);
    return timing == 0 && memory ? 0 : 1;
}
