// SPDX-License-Identifier: MIT
// The file codec and the loading of a 10 MiB document, each against plain Qt doing the least
// that the same bytes need.
#include "benchdocuments.h"
#include "content/content.h"
#include "targetreporter.h"

#include <QApplication>
#include <QTextDocument>

namespace {

// Built once, on the first call, and shared by the four benchmarks; main() makes that call before
// any of them is timed.
const QByteArray &document()
{
    static const QByteArray bytes = generatedDocument(qsizetype(10) * 1024 * 1024);
    return bytes;
}

void codecReadWrite(benchmark::State &state)
{
    for (auto _ : state) {
        const Result<FileSections> sections = decodeFile(document());
        if (!sections.ok()) {
            state.SkipWithError(qPrintable(sections.error()));
            return;
        }
        benchmark::DoNotOptimize(encodeFile(sections.value()));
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
        readDocument(content, document());
        benchmark::DoNotOptimize(content.doingString());
    }
}

void setPlainText(benchmark::State &state)
{
    // Decoded outside the loop, so the baseline times only the text document's work, while
    // contentLoad() starts from the encoded bytes.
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
    // The names must match the functions registered above. A limit of 3.0 lets codecReadWrite take
    // 90 ms where utf8DecodeEncode takes 30 ms.
    return runBenchmarks(argc, argv,
        { { "codec", "codecReadWrite", "utf8DecodeEncode", 3.0 },
            { "content load", "contentLoad", "setPlainText", 2.0 } });
}
