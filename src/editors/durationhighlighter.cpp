// SPDX-License-Identifier: MIT
#include "durationhighlighter.h"

#include "durationlinks.h"

#include <QGuiApplication>
#include <QPalette>

// Gives each duration found in a block the palette's link colour, an underline and an anchor that
// refers to the duration's own text, reading the palette anew for every block.
DurationHighlighter::DurationHighlighter(QObject *parent)
    : QSyntaxHighlighter(parent)
{ }

void DurationHighlighter::highlightBlock(const QString &text)
{
    QTextCharFormat link;
    link.setForeground(QGuiApplication::palette().link());
    link.setFontUnderline(true);
    link.setAnchor(true);
    for (const DurationLink &duration : findDurationLinks(text)) {
        link.setAnchorHref(duration.text);
        setFormat(duration.start, duration.length, link);
    }
}
