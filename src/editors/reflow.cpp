// SPDX-License-Identifier: MIT
#include "reflow.h"

#include "text/textformat.h"

QList<std::optional<qreal>> reflowIndents(const QList<ReflowLine> &lines)
{
    QList<std::optional<qreal>> indents(lines.size());
    qreal above = 0.0;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const qreal indent = lines[i].empty ? 0.0 : lines[i].headIndent;
        // The line above counts with its repaired indent, so indents of 0, 3 and 3 times
        // indentWidth before the last line become 0, 1 and 2.
        if (indent > above + indentWidth) {
            above += indentWidth;
            indents[i] = above;
        } else {
            above = indent;
        }
    }
    // The loop leaves out the last line, which is given a value even when unchanged; a lone line
    // gets 0.
    if (!lines.isEmpty())
        indents.last() = lines.last().empty ? 0.0 : above;
    return indents;
}
