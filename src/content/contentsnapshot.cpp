// SPDX-License-Identifier: MIT
#include "contentsnapshot.h"

namespace {

QList<ListItem> listItems(const LineMirror::Chunks &chunks)
{
    QList<ListItem> items;
    for (const QList<ListItem> &chunk : chunks)
        items.append(chunk);
    // Only one empty last line is dropped: "a", "", "" keeps "a" and "", and a lone empty line
    // gives an empty list.
    if (!items.isEmpty() && items.last().text.isEmpty())
        items.removeLast();
    return items;
}

// The Distractions' length in UTF-16 code units, line feeds included.
qsizetype textLength(const LineMirror::Chunks &chunks)
{
    qsizetype length = 0;
    for (const QList<ListItem> &chunk : chunks) {
        // Each line counts one more for its line feed, the last too: "ab" and "c" give 3 + 2 = 5.
        for (const ListItem &line : chunk)
            length += line.text.size() + 1;
    }
    return length;
}

} // namespace

void ContentSnapshot::appendFileData(QByteArray &bytes) const
{
    appendLists(bytes, listItems(doing), listItems(todo), textLength(distractions));
    // Kept across chunks, so that a line feed also parts the last line of one chunk from the first
    // of the next, and none follows the final line.
    bool first = true;
    for (const QList<ListItem> &chunk : distractions) {
        for (const ListItem &line : chunk) {
            if (!first)
                bytes.append('\n');
            appendUtf8(bytes, line.text);
            first = false;
        }
    }
}
