// SPDX-License-Identifier: MIT
#include "durationlinks.h"

#include <QGuiApplication>
#include <QPalette>
#include <QRegularExpression>
#include <QTextBlock>

namespace {

// Where to start looking for the durations that reach past `from`: a duration starts with a
// digit, and any character that is not ASCII may be one, so the search starts after the last
// ASCII character before `from` that is not a digit.
qsizetype searchStart(const QString &text, qsizetype from)
{
    qsizetype start = qBound(qsizetype(0), from, text.size());
    while (start > 0 && (text[start - 1].unicode() >= 0x80 || text[start - 1].isDigit()))
        --start;
    return start;
}

} // namespace

QList<DurationLink> findDurationLinks(const QString &text, qsizetype from, qsizetype to)
{
    static const QRegularExpression duration(
        QStringLiteral("\\d+[mh]"), QRegularExpression::UseUnicodePropertiesOption);
    QList<DurationLink> links;
    for (const QRegularExpressionMatch &match :
        duration.globalMatch(text, searchStart(text, from))) {
        if (match.capturedStart() >= to)
            break;
        if (match.capturedEnd() > from)
            links.append(
                { int(match.capturedStart()), int(match.capturedLength()), match.captured() });
    }
    return links;
}

QList<QTextLayout::FormatRange> durationLinkFormats(const QTextBlock &block, int from, int to)
{
    QTextCharFormat link;
    link.setForeground(QGuiApplication::palette().link());
    link.setFontUnderline(true);
    QList<QTextLayout::FormatRange> formats;
    for (const DurationLink &duration : findDurationLinks(block.text(), from, to))
        formats.append({ duration.start, duration.length, link });
    return formats;
}
