// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the file reader. Any input it accepts must write and read back to
// the same sections, both as plain values and through the pane documents.
#include "content/content.h"
#include "content/stringextensions.h"
#include "platform/verbatimtext.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

QList<ListItem> lines(const QTextDocument &document)
{
    QList<ListItem> items;
    for (const QTextBlock &line : splitLines(document))
        items.append(lineItem(line));
    return items;
}

// What the panes hold, as the file keeps it: the Doing lines but the empty ones at the end
// (an empty last line comes back only as the line feed before it), the Todo lines that are
// not empty, and the Distractions text.
FileSections sectionsOf(const Content &content)
{
    const auto isEmpty = [](const ListItem &item) { return item.text.isEmpty(); };
    QList<ListItem> doing = lines(*content.doingString());
    while (!doing.isEmpty() && isEmpty(doing.last()))
        doing.removeLast();
    QList<ListItem> todo = lines(*content.todoString());
    todo.removeIf(isEmpty);
    return { doing, todo, verbatimText(*content.distractionsString()) };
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
    FileSections sections;
    if (!decodeFile(bytes, sections).ok())
        return 0;
    FileSections reread;
    require(decodeFile(encodeFile(sections), reread).ok());
    require(reread == sections);

    Content content("", "", "");
    require(content.readFileData(bytes).ok());
    Content again("", "", "");
    require(again.readFileData(content.fileData()).ok());
    require(sectionsOf(again) == sectionsOf(content));
    return 0;
}
