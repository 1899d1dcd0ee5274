// SPDX-License-Identifier: MIT
#include "contentsnapshot.h"

namespace {

QList<ListItem> listItems(const LineMirror::Chunks &chunks)
{
    QList<ListItem> items;
    for (const QList<ListItem> &chunk : chunks)
        items.append(chunk);
    if (!items.isEmpty() && items.last().text.isEmpty())
        items.removeLast();
    return items;
}

QString joinedText(const LineMirror::Chunks &chunks)
{
    QString text;
    bool first = true;
    for (const QList<ListItem> &chunk : chunks) {
        for (const ListItem &line : chunk) {
            if (!first)
                text += u'\n';
            text += line.text;
            first = false;
        }
    }
    return text;
}

} // namespace

FileSections ContentSnapshot::sections() const
{
    return { listItems(doing), listItems(todo), joinedText(distractions) };
}
