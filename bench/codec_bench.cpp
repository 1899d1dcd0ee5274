// SPDX-License-Identifier: MIT
// The file codec and the loading of a 10 MiB document, each against plain Qt doing the least
// that the same bytes need.
#include "content/content.h"
#include "targetreporter.h"

#include <QApplication>
#include <QTextDocument>

namespace {

// 2,000 Doing lines at mixed levels, 2,000 Todo lines, and Distractions up to 10 MiB.
QByteArray generatedDocument()
{
    FileSections sections;
    for (int i = 0; i < 2000; ++i) {
        sections.doing.append(
            { i % 5, i % 3 == 0, QStringLiteral("task %1 for 25m, call 😀").arg(i) });
        sections.todo.append({ 0, i % 4 == 0, QStringLiteral("later %1: café and tea").arg(i) });
    }
    const QString paragraph
        = QStringLiteral("A note about something that came up, ünïcödé and 🚲 included.\n");
    const qsizetype listBytes = encodeFile(sections).size();
    const qsizetype paragraphs
        = (qsizetype(10) * 1024 * 1024 - listBytes) / paragraph.toUtf8().size();
    sections.distractions = paragraph.repeated(paragraphs);
    return encodeFile(sections);
}

const QByteArray &document()
{
    static const QByteArray bytes = generatedDocument();
    return bytes;
}

void codecReadWrite(benchmark::State &state)
{
    for (auto _ : state) {
        FileSections sections;
        decodeFile(document(), sections);
        benchmark::DoNotOptimize(encodeFile(sections));
    }
}

void utf8DecodeEncode(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(QString::fromUtf8(document()).toUtf8());
}

void contentLoad(benchmark::State &state)
{
    for (auto _ : state) {
        Content content("", "", "");
        content.readFileData(document());
        benchmark::DoNotOptimize(content.doingString());
    }
}

void setPlainText(benchmark::State &state)
{
    const QString text = QString::fromUtf8(document());
    for (auto _ : state) {
        QTextDocument textDocument;
        textDocument.setPlainText(text);
        benchmark::DoNotOptimize(textDocument.blockCount());
    }
}

BENCHMARK(codecReadWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(utf8DecodeEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(contentLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(setPlainText)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    document();
    return runBenchmarks(argc, argv,
        { { "codec", "codecReadWrite", "utf8DecodeEncode", 3.0 },
            { "content load", "contentLoad", "setPlainText", 2.0 } });
}
