// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the file reader. Any input it accepts must write and read back to
// the same sections, both as plain values and through the pane documents.
#include "content/content.h"
#include "content/stringextensions.h"
#include "text/verbatimtext.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// What the panes hold, as the file keeps it: the Doing lines but the empty ones at the end
// (an empty last line comes back only as the line feed before it), the Todo lines that are
// not empty, and the Distractions text.
FileSections sectionsOf(const Content &content)
{
    const auto isEmpty = [](const ListItem &item) { return item.text.isEmpty(); };
    QList<ListItem> doing = lineItems(*content.doingString());
    while (!doing.isEmpty() && isEmpty(doing.last()))
        doing.removeLast();
    QList<ListItem> todo = lineItems(*content.todoString());
    todo.removeIf(isEmpty);
    return { doing, todo, verbatimText(*content.distractionsString()) };
}

// The bytes after the second separator, as the file holds them.
QByteArrayView distractionBytes(QByteArrayView bytes)
{
    const QByteArray separator = sectionSeparator().toUtf8();
    const qsizetype first = bytes.indexOf(separator);
    const qsizetype second = bytes.indexOf(separator, first + separator.size());
    return bytes.sliced(second + separator.size());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    const Result<FileSections> sections = decodeFile(bytes);
    if (!sections.ok()) {
        require(!sections.error().contains(QLatin1String("-1")));
        return 0;
    }
    const QByteArray written = encodeFile(sections.value());
    const Result<FileSections> reread = decodeFile(written);
    require(reread.ok());
    require(reread.value() == sections.value());
    require(written.endsWith(distractionBytes(bytes)));

    Content content("", "", "");
    require(content.readFileData(bytes).ok());
    Content again("", "", "");
    require(again.readFileData(content.fileData()).ok());
    require(sectionsOf(again) == sectionsOf(content));
    return 0;
}
