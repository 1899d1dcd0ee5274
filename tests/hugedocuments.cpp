// SPDX-License-Identifier: MIT
#include "hugedocuments.h"

#include "content/stringextensions.h"

namespace {

// A few items of the usual size beside the huge part, as a user's document has them.
FileSections shortLists()
{
    FileSections sections;
    sections.doing = { { 0, false, QStringLiteral("Write the summary 25m") },
        { 1, true, QStringLiteral("Find the figures") } };
    sections.todo = { { 0, false, QStringLiteral("Call the printer") },
        { 0, true, QStringLiteral("Buy milk") } };
    return sections;
}

// One open task whose file line is `bytes` bytes, its text `pattern` over and over.
FileSections longDoingTask(qsizetype bytes, const QString &pattern)
{
    FileSections sections;
    ListItem task;
    const qsizetype textBytes = bytes - formatDoingLine(task).size();
    task.text = pattern.repeated(textBytes / pattern.size() + 1).first(textBytes);
    sections.doing = { task };
    return sections;
}

} // namespace

FileSections tallDistractions(int paragraphs)
{
    FileSections sections = shortLists();
    // Numbered, so that no two paragraphs are alike and a misplaced one shows.
    const QString line = QStringLiteral("Note %1 about the plan, the train and the tea.\n\n");
    sections.distractions.reserve(qsizetype(paragraphs) * (line.size() + 4));
    for (int i = 0; i < paragraphs; ++i)
        sections.distractions.append(line.arg(i, 6, 10, QLatin1Char('0')));
    return sections;
}

FileSections longDoingLine(qsizetype bytes)
{
    return longDoingTask(bytes,
        QStringLiteral("write the summary for 25m, then read the notes about the trains, the plans "
                       "and tea; "));
}

FileSections longDoingWord(qsizetype bytes)
{
    return longDoingTask(bytes, QStringLiteral("a"));
}
